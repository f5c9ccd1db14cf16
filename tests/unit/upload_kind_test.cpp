// The upload field and the image field: the detail view's template and the form that fills it are
// written apart, and must agree slot by slot whatever the field's options.

#include <regex>
#include <set>
#include <string>

#include "generators/client/DoCommonJS.h"
#include "generators/records/FormFunction.h"
#include "generators/tables/DVFieldBlocks.h"
#include "tests/unit/support/ModelBuilders.h"
#include "tests/unit/support/UnitTest.h"

using namespace dravona::test;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The record slots of field `field` that `templ` names (<%%NAME(field)%%>), the translations aside.
std::set<std::string> slotsOf(const std::string& templ, const std::string& field) {
    std::set<std::string> slots;
    const std::regex slot("<%%([A-Z_]+)\\(" + field + "\\)%%>");
    for (auto it = std::sregex_iterator(templ.begin(), templ.end(), slot); it != std::sregex_iterator(); ++it)
        slots.insert((*it)[1].str() + "(" + field + ")");
    return slots;
}

struct UploadCase {
    const char* name;
    void (*setUp)(MyField&);
    bool removable;         // the template offers the box that removes the stored file
    const char* shows;      // what the detail view shows of the stored file
};

}  // namespace

TEST(UploadKind, TheFormFillsEverySlotOfTheDetailViewBox) {
    const UploadCase cases[] = {
        {"optional image upload",
         [](MyField& f) { f.pAllowImageUpload = f.pDetailImage = f.thumbDVZoom = true; },
         true, "data-lightbox=\"t_dv\""},
        {"required image upload, full size",
         [](MyField& f) { f.pAllowImageUpload = f.pDetailImage = f.thumbDVFullsize = true; f.pNotNull = true; },
         false, "id=\"file-image\""},
        {"optional file shown as its link's icon",
         [](MyField& f) { f.pAllowImageUpload = true; f.pLinkBehavior = 2; f.pLinkDisplay = 1; f.pUploadFileTypes = "pdf|doc"; },
         true, "style=\"font-size: 4em;\""},
        {"required file shown as its link",
         [](MyField& f) { f.pAllowImageUpload = true; f.pLinkBehavior = 2; f.pNotNull = true; f.pUploadFileTypes = "pdf"; },
         false, "href=\"link.php?t=t&f=file&i=<%%URLVALUE(id)%%>\""},
        {"image named without an upload",
         [](MyField& f) { f.pDetailImage = true; f.thumbDVWidth = f.thumbDVHeight = 80; },
         true, "thumbnail.php?i=<%%VALUE(file)%%>&t=t&f=file&v=dv"},
        {"read-only image upload",
         [](MyField& f) { f.pAllowImageUpload = f.pDetailImage = f.pReadOnly = true; },
         false, "id=\"file-image\""},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshProject();
        MyTable* t = addKeyedTable("t");
        MyField* f = addField(t, "file", dtVarChar, 120, "File");
        c.setUp(*f);
        TestRun run;
        const std::string box = GetFieldDVTemplate(*t, *f, 2);
        const std::string form = DoDMLForm(run.ctx, *t);
        EXPECT_EQ(lintText("form.php", "<?php\n" + form), "");

        EXPECT_TRUE(has(box, c.shows)) << box;
        const std::set<std::string> slots = slotsOf(box, "file");
        // every slot of the template is filled, for a stored record and for a new one
        for (const std::string& slot : slots) EXPECT_TRUE(has(form, "$slots['" + slot + "']")) << slot << "\n" << form;
        // a file the member may leave empty may be removed
        EXPECT_EQ(slots.count("REMOVEFILE(file)"), c.removable ? 1u : 0u) << box;
        // a field that takes uploads gets the file input; the box that holds it is there unless read-only
        EXPECT_EQ(has(form, "<input type=\"file\" name=\"file\""), f->pAllowImageUpload) << form;
        EXPECT_EQ(has(box, "upload-toolbox"), !f->pReadOnly) << box;
        EXPECT_EQ(slots.count("UPLOADFILE(file)"), f->pReadOnly ? 0u : 1u) << box;
    }
}

// The browser checks the type and size of each file the member may choose, and of no other field.
TEST(UploadKind, TheBrowserChecksEveryChosenFileOnce) {
    for (int uploads : {1, 3, 4, 6}) {
        SCOPED_TRACE(uploads);
        freshProject();
        MyTable* t = addKeyedTable("t");
        for (int i = 0; i < uploads; ++i) {
            MyField* f = addField(t, "file" + std::to_string(i), dtVarChar, 120);
            f->pAllowImageUpload = true;
            f->pUploadFileTypes = "png|pdf";
            f->pMaxUploadSize = 2048;
        }
        MyField* shown = addField(t, "shown", dtVarChar, 120);
        shown->pAllowImageUpload = shown->pReadOnly = true;
        MyField* named = addField(t, "named", dtVarChar, 120);
        named->pDetailImage = true;
        const std::string text = tableValidationText(*t);
        EXPECT_EQ(lintText("check.js", text), "");
        for (int i = 0; i < uploads; ++i) {
            const std::string field = "'file" + std::to_string(i) + "'";
            const bool listed = has(text, "[" + field + ", 'png|pdf', 2048],");
            const bool alone = has(text, "Dravona.checkFileUpload(" + field + ", 'png|pdf', 2048)");
            EXPECT_TRUE(listed != alone) << text;
        }
        for (const char* other : {"'shown'", "'named'"}) {
            EXPECT_FALSE(has(text, std::string("[") + other + ",")) << text;
            EXPECT_FALSE(has(text, std::string("checkFileUpload(") + other)) << text;
        }
    }
}
