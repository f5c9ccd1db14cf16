#include "generators/tables/DoTemplates.h"

#include <vector>

#include "base/Escape.h"
#include "base/TextEscaping.h"
#include "generation/RunContext.h"
#include "generators/TextSlots.h"
#include "generators/tables/DVFieldBlocks.h"
#include "generators/tables/TVLayouts.h"
#include "generators/tables/TablesLoop.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {

namespace {

std::string pkName(const MyTable& t) {
    const MyField* pk = t.getPK();
    return pk ? pk->name : std::string();
}

// A child table of `t` with the first of its lookups to `t` (not an auto-fill field, with a parent
// ID field).
struct ChildLink {
    MyTable* child;
    MyField* lookup;
};

std::vector<ChildLink> childTablesOf(const MyTable& t) {
    std::vector<ChildLink> out;
    for (MyTable& c : projectOf(&t).Tables)
        for (MyField& f : c.Fields)
            if (f.ParentTable == t.name && !f.ParentIDField.empty() && !f.AutoFill) {
                out.push_back({&c, &f});
                break;
            }
    return out;
}

bool hasChildPanel(MyTable& t) {
    const ParentChildrenSettings pcs = t.getParentChildrenSettings();
    return !pcs.empty() && !pcs[0].empty() && !pcs[0][0].value_or("").empty();
}

bool isAutoFillLookup(const MyField& f) { return !f.ParentTable.empty() && f.AutoFill; }

// The field that takes the focus when the form opens; nullptr with `missing` set for a name that
// no field has.
MyField* focusField(MyTable& t, MyField* firstEditable, bool& missing) {
    missing = false;
    const std::string af = modeltext::trimBlanks(t.autofocusField);
    if (af == "-1" || af.empty()) return firstEditable;
    MyField* f = getFieldByName(t.Project, t.name, t.autofocusField);
    if (!f) missing = true;
    return f;
}

}  // namespace

std::string DVTemplateText(MyTable& t) {
    const std::string& T = t.name;
    const std::string pk = pkName(t);
    std::string s = "<!-- To change the layout of the detail view form, we recommend using JS code in hooks/" + T +
                    "-dv.js rather than editing this file -->\n\n";
    s += "<div id=\"detail-view\"></div>\n";
    s += "<div class=\"panel-heading\"><h3 class=\"panel-title\"><strong><%%DETAIL_VIEW_TITLE%%></strong></h3></div>\n\n";
    s += "<div id=\"" + T + "_dv_container-loading\" class=\"text-center text-info text-bold vspacer-lg\"><i class=\"glyphicon glyphicon-refresh loop-rotate\"></i> <%%TRANSLATION(Loading ...)%%></div>\n\n";
    s += "<div class=\"panel-body hidden\" id=\"" + T + "_dv_container\">\n";

    // child links
    s += "\t<!-- child links -->\n\t<div class=\"row vspacer-md\">\n\t\t<div class=\"col-xs-12 children-links\">\n";
    const std::vector<ChildLink> children = childTablesOf(t);
    int shown = 0;
    for (const ChildLink& c : children) {
        const std::string& C = c.child->name;
        const std::string address = C + "_view.php?filterer_" + c.lookup->name + "=<%%URLVALUE(" + pk + ")%%>&<%%EMBEDDED%%>";
        const std::string icon = c.child->tableIcon.empty() ? "table.gif" : "resources/table_icons/" + c.child->tableIcon;
        if (t.hasLinkToChildTable(C)) {
            if (shown == 0)
                s += "\t\t\t<button class=\"btn btn-default btn-lg pull-left dv-form-toggle hidden-xs\" type=\"button\" data-toggle=\"collapse\" data-target=\"#" +
                     T + "_dv_form_container\" aria-expanded=\"true\" aria-controls=\"" + T +
                     "_dv_form_container\" data-title=\"Hide DV\"><i class=\"glyphicon glyphicon-chevron-up\" style=\"line-height: 32px;\"></i></button>\n";
            s += "\t\t\t<a class=\"hidden-xs btn btn-default btn-lg pull-right hidden hspacer-sm vspacer-sm\" href=\"" + address +
                 "\" id=\"" + C + "_link\"><img src=\"" + htmlAttributeWithReferences(icon) + "\"> " + htmlTextWithReferences(c.child->Caption) + "</a>\n";
            s += "\t\t\t<a class=\"visible-xs btn btn-default btn-lg btn-block hidden vspacer-sm\" href=\"" + address + "\" id=\"xs_" +
                 C + "_link\"><img src=\"" + htmlAttributeWithReferences(icon) + "\"> " + htmlTextWithReferences(c.child->Caption) + "</a>\n";
            ++shown;
        }
        if (findNoCase(s, C + "_hclink") == std::string::npos)
            s += "\t\t\t<input type=\"hidden\" id=\"" + C + "_hclink\" value=\"" + address + "\">\n";
    }
    if (shown > 0)
        s += "\t\t\t<button class=\"btn btn-default btn-lg btn-block visible-xs dv-form-toggle\" type=\"button\" data-toggle=\"collapse\" data-target=\"#" +
             T + "_dv_form_container\" aria-expanded=\"true\" aria-controls=\"" + T +
             "_dv_form_container\"><i class=\"glyphicon glyphicon-chevron-up\" style=\"line-height: 32px;\"></i> <span data-translate=\"Hide DV\"></span></button>\n";
    s += "\t\t\t<div class=\"clearfix\"></div>\n\t\t</div>\n\t</div>\n\n";

    // form
    s += std::string("\t<div class=\"row") + (shown > 0 ? " collapse in" : "") + "\" id=\"" + T + "_dv_form_container\">\n";
    if (!children.empty()) s += "\t\t<hr class=\"hidden-xs hidden-sm dv-form-top-border\">\n";
    s += "\t\t<!-- form inputs -->\n\t\t<div class=\"col-md-8 col-lg-9 dv-form\" id=\"" + T + "_dv_form\" data-tablename=\"" + T +
         "\">\n\t\t\t<fieldset class=\"form-horizontal\">\n\n";
    for (MyField& f : t.Fields) s += GetFieldDVTemplate(t, f, 4);
    s += "\t\t\t</fieldset>\n\t\t</div>\n\n";

    // action buttons
    const std::string group = "\t\t\t\t<div class=\"btn-group-vertical btn-group-lg\" style=\"width: 100%;\">\n";
    s += "\t\t<!-- DV action buttons -->\n\t\t<hr class=\"hidden-md hidden-lg\">\n\t\t<div class=\"col-md-4 col-lg-3 dv-action-buttons\" id=\"" +
         T + "_dv_action_buttons\" data-tablename=\"" + T + "\">\n\t\t\t<div class=\"btn-toolbar\">\n";
    s += group + "\t\t\t\t\t<%%UPDATE_BUTTON%%>\n\t\t\t\t</div><p></p>\n";
    s += group + "\t\t\t\t\t<%%DESELECT_BUTTON%%>\n" + (t.AllowDVPrint ? "\t\t\t\t\t<%%DVPRINT_BUTTON%%>\n" : "") +
         "\t\t\t\t\t<%%DELETE_BUTTON%%>\n\t\t\t\t</div><p></p>\n";
    s += group + "\t\t\t\t\t<%%INSERT_BUTTON%%>\n\t\t\t\t</div>\n";
    s += "\t\t\t</div>\n\t\t</div>\n\t</div>\n\n";

    // hidden lookups
    for (const MyField& f : t.Fields)
        if (f.pHideInDetailView && !f.ParentTable.empty() && !f.AutoFill)
            s += "\t<input type=\"hidden\" name=\"" + f.name + "\" value=\"<%%VALUE(" + f.name + ")%%>\">\n";

    // child panel
    const bool panel = hasChildPanel(t);
    if (panel)
        s += "\n\t<!-- child records -->\n\t<hr>\n\t<div class=\"row\">\n\t\t<div class=\"col-lg-10 col-lg-offset-1\">\n\t\t\t<div id=\"" + T +
             "-children\" class=\"children-tabs\">\n\t\t\t\t<div class=\"text-center\"><i class=\"glyphicon glyphicon-refresh loop-rotate\"></i> <%%TRANSLATION(Loading ...)%%></div>\n\t\t\t</div>\n\t\t</div>\n\t</div>\n";

    // closing and script
    s += "\n</div><!-- /div class=\"panel-body\" -->\n\t<script>\n\t\t$j(function() {\n";
    s += "\t\t\tvar add_new_mode = (!$j('input[name=SelectedID]').val());\n"
         "\t\t\tvar embedded_mode = ($j('input[name=Embedded]').val() == 1);\n\n"
         "\t\t\t/* auto-close embedded page? */\n"
         "\t\t\tvar autoclose_mode = ($j('input[name=AutoClose]').val() == 1);\n"
         "\t\t\tvar record_added_ok = (location.search.split('record-added-ok=').length == 2);\n"
         "\t\t\tvar record_updated_ok = (location.search.split('record-updated-ok=').length == 2);\n"
         "\t\t\tif((record_added_ok || record_updated_ok) && embedded_mode && autoclose_mode) {\n"
         "\t\t\t\tsetTimeout(Dravona.closeParentModal, 2000);\n"
         "\t\t\t}\n\n";

    const bool richText = HasHTMLAreaField(t);
    if (richText) {
        s += "\t\t\tDravona.once({\n\t\t\t\tcondition: function() { return bkLib != undefined; },\n\t\t\t\taction: function() {\n";
        for (const MyField& f : t.Fields)
            if (!f.pHideInDetailView && !f.pReadOnly && f.pHTMLarea && f.pDataType >= 16)
                s += "\t\t\t\t\tif($j('textarea#" + f.name + "').length) new nicEditor({ fullPanel : true }).panelInstance('" + f.name + "');\n";
        s += "\t\t\t\t}\n\t\t\t});\n";
    }

    int visible = 0;
    for (const MyField& f : t.Fields)
        if (!f.pHideInDetailView) ++visible;
    if (visible >= 20 || t.enableDVABFloating)
        s += "\n\t\t\t/* enable DV action buttons to float on scrolling down the form */\n\t\t\tenable_dvab_floating();\n";

    MyField* firstEditable = nullptr;
    for (MyField& f : t.Fields)
        if (!f.pHideInDetailView && !f.pReadOnly && !f.pAutoIncrement && !isAutoFillLookup(f)) {
            firstEditable = &f;
            break;
        }
    bool missing = false;
    MyField* focus = focusField(t, firstEditable, missing);
    const std::string focusName = focus ? focus->name : std::string();
    if (!firstEditable) {
        s += "\n" + GetDVContainerShowJS(T, 6);
    } else if (modeltext::trimBlanks(t.autofocusField) == "0") {
        s += "\n" + GetDVContainerShowJS(T, 3);
    } else {
        const bool widget = focus && (focus->pHTMLarea || (!focus->ParentTable.empty() && !focus->AutoFill) ||
                                      (!focus->CSValueList.empty() && (focus->CSValueListType == 0 || focus->CSValueListType == 3)));
        const std::string focusCall = "Dravona.focusFormElement('" + T + "', '" + focusName + "');";
        if (widget) {
            s += "\n\t\t\tif(!$j('.table_view').length || $j('[name=SelectedID]').val().length) {\n"
                 "\t\t\t\tDravona.once({\n"
                 "\t\t\t\t\tcondition: function() {\n"
                 "\t\t\t\t\t\treturn $j('.form-group." + T + "-" + focusName + "')\n"
                 "\t\t\t\t\t\t\t.find('.nicEdit-main, .select2-container, input[type=radio]')\n"
                 "\t\t\t\t\t\t\t.length > 0\n"
                 "\t\t\t\t\t\t\t// or read-only DV\n"
                 "\t\t\t\t\t\t\t|| (!$j('#update').length && !$j('#insert').length);\n"
                 "\t\t\t\t\t},\n"
                 "\t\t\t\t\taction: function() {\n" +
                 GetDVContainerShowJS(T, 6) + "\t\t\t\t\t\t" + focusCall + "\n" +
                 "\t\t\t\t\t},\n"
                 "\t\t\t\t\ttimeout:  5000,\n"
                 "\t\t\t\t\tdoActionOnTimeout:  true\n"
                 "\t\t\t\t});\n"
                 "\t\t\t} else {\n" +
                 GetDVContainerShowJS(T, 4) + "\t\t\t}\n";
        } else {
            s += "\n" + GetDVContainerShowJS(T, 3) +
                 "\t\t\tif(!$j('.table_view').length || $j('[name=SelectedID]').val().length) " + focusCall + "\n";
        }
        if (richText)
            s += "\n\t\t\t// try to detect rich text changes by adding 'input' handler after nicedit is loaded ...\n"
                 "\t\t\tDravona.detectContentEditableChanges();\n";
    }

    s += "\n\t\t\t$j('a[href=\"<%%BASE_UPLOAD_PATH%%>\"]').click(function() { return false; });\n\n";
    if (panel) s += fillSlots(fixedText(TablesText("dv-embedded-children.js")), {{"TABLE", T}});
    s += fillSlots(fixedText(TablesText("dv-parent-buttons.js")), {{"TABLE", T}, {"PK", pk}});
    s += "\t\t});\n\n\t\tvar " + T + "UniqueFields = [\n";
    for (MyField& f : t.Fields)
        if (f.enforceUniqueness()) s += "\t\t\t'" + f.name + "',\n";
    s += "\t\t];\n\t</script>";
    return s;
}

std::string DVPTemplateText(MyTable& t) {
    const std::string& T = t.name;
    const std::string pk = pkName(t);
    std::string s = "<!-- Edit this file to change the layout of the detail view print preview page -->\n\n\n";
    s += "<div class=\"panel-heading\"><h3 class=\"panel-title\">\n"
         "\t<strong><%%DETAIL_VIEW_TITLE%%></strong>\n"
         "\t<div class=\"hidden-print pull-right\">\n"
         "\t\t<div class=\"btn-group\">\n"
         "\t\t\t<button type=\"button\" id=\"print\" onclick=\"window.print();\" title=\"<%%TRANSLATION(Print)%%>\" class=\"btn btn-primary\"><i class=\"glyphicon glyphicon-print\"></i> <%%TRANSLATION(Print)%%></button>\n"
         "\t\t\t<button type=\"submit\" id=\"back\" title=\"<%%TRANSLATION(Cancel Printing)%%>\" class=\"btn btn-default\"><i class=\"glyphicon glyphicon-remove-circle\"></i> <%%TRANSLATION(Cancel Printing)%%></button>\n"
         "\t\t</div>\n"
         "\t</div>\n"
         "\t<div class=\"clearfix\"></div>\n"
         "</h3></div>\n\n";
    s += "<div class=\"panel-body\">\n\t<fieldset class=\"form-horizontal\">\n";

    for (MyField& f : t.Fields) {
        if (f.pHideInDetailView) continue;
        const std::string& F = f.name;
        const std::string value = "<%%VALUE(" + F + ")%%>", attr = "<%%HTML_ATTR(" + F + ")%%>", url = "<%%URLVALUE(" + F + ")%%>";
        const bool imageWithOptions = f.pDetailImage && (f.thumbDVZoom || f.thumbDVFullsize || f.thumbDVHeight > 0 || f.thumbDVWidth > 0);
        std::string cell;
        if (f.pLinkBehavior == 2 && f.pDataType >= 14 && !imageWithOptions) {
            std::string text;
            if (f.pLinkDisplay == 0) text = value;
            else if (f.pLinkDisplay == 1) text = "<i class=\"glyphicon glyphicon-lg glyphicon-" + f.glyphicon() + "\" title=\"" + attr + "\"></i>";
            else if (f.pLinkDisplay == 2 && !f.pLinkDisplayField.empty()) text = "<%%VALUE(" + f.pLinkDisplayField + ")%%>";
            // the script reads the value from the link's attribute: no record value inside the script
            cell = "<a id=\"" + F + "-link<%%RND1%%>\" data-link-value=\"" + attr + "\" href=\"link.php?t=" + T + "&f=" + F +
                   "&i=<%%URLVALUE(" + pk + ")%%>\" target=\"_blank\">" + text + "</a><script>$j(function() { $j('#" + F +
                   "-link<%%RND1%%>').each(function() { var e_" + F + " = $j(this).attr('data-link-value'); if(e_" + F + " == '' || e_" +
                   F + " == '&nbsp;' || e_" + F + " == 'blank.gif') $j(this).hide(); }); });</script>";
        } else if (f.pCheckBox) {
            cell = "<input type=\"checkbox\" name=\"" + F + "\" id=\"" + F + "\" value=\"1\" <%%CHECKED(" + F + ")%%> readonly>";
        } else if (f.ParentTable.empty() && !f.pDetailImage && !f.pDetailLink) {
            if (f.pDataType == dtDate || !f.CSValueList.empty()) {
                cell = "<%%COMBOTEXT(" + F + ")%%>";
            } else if (f.embed == "youtube" && f.pDataType >= 14) {
                std::string style;
                if (f.embedDVWidth > 0) style += "max-width: " + std::to_string(f.embedDVWidth) + "px; ";
                if (f.embedDVHeight > 0) style += " max-height: " + std::to_string(f.embedDVHeight) + "px; ";
                cell = "<img src=\"<%%YOUTUBETHUMB(" + F + ")%%>\" style=\"" + style + "\">";
            } else if (f.pDataType >= 14 && f.embed.rfind("googlemap", 0) == 0) {
                std::string style;
                if (f.embedDVWidth > 0) style += "width: 100%; max-width: fit-content; ";
                if (f.embedDVHeight > 0) style += "height: " + std::to_string(f.embedDVHeight) + "px; ";
                const bool pinpoint = f.embed.find("pinpoint") != std::string::npos;
                cell = std::string("<img src=\"<%%") + (pinpoint ? "GOOGLEMAPTHUMBPINPOINT" : "GOOGLEMAPTHUMB") + "(" + F + ")%%>\" style=\"" + style + "\">";
            } else {
                cell = value;
            }
        } else if (isAutoFillLookup(f) && !f.pDetailImage && !f.pDetailLink) {
            cell = "<span id=\"" + F + "<%%RND1%%>\"></span>";
        } else if (!f.ParentTable.empty() && !f.pDetailImage && !f.pDetailLink) {
            cell = "<span id=\"" + F + (f.pReadOnly ? "-readonly" : "") + "<%%RND1%%>\"><%%COMBOTEXT(" + F + ")%%></span>";
        } else if (f.pDetailImage && f.thumbDVFullsize) {
            cell = "\n<img src=\"<%%BASE_UPLOAD_PATH%%>" + attr + "\" class=\"img-responsive img-thumbnail\">\n";
        } else if (f.pDetailImage && f.thumbDVZoom) {
            // a click switches between the thumbnail and the full image, both read from the image's
            // attributes; without a file the full path is the bare upload folder and the thumbnail stays
            const std::string thumb = "thumbnail.php?t=" + T + "&f=" + F + "&i=" + url + "&v=dv";
            cell = "\n\t\t\t<a href=\"#\" onclick=\"var i = $j('#" + F + "Img<%%RND1%%>'); i.attr('src', (i.attr('src').search(/thumbnail\\.php/) != -1 && i.attr('data-full') != i.attr('data-upload-folder') ? i.attr('data-full') : i.attr('data-thumb')); return false;\"><img id=\"" +
                   F + "Img<%%RND1%%>\" src=\"" + thumb + "\" data-thumb=\"" + thumb + "\" data-full=\"<%%BASE_UPLOAD_PATH%%>" + attr +
                   "\" data-upload-folder=\"<%%BASE_UPLOAD_PATH%%>\" class=\"img-thumbnail\"></a>\n";
        } else if (f.pDetailImage) {
            cell = "<img id=\"" + F + "Img\" src=\"thumbnail.php?t=" + T + "&f=" + F + "&i=" + url + "&v=dv\" class=\"img-thumbnail\">";
        } else {
            cell = value;
        }
        s += "\t\t<!-- Field: " + htmlTextWithReferences(f.Caption) + " -->\n";
        s += "\t\t<div class=\"form-group " + T + "-" + F + "\" style=\"border-bottom: dotted 1px #DDD;\">\n";
        s += "\t\t\t<label class=\"col-xs-3 control-label\">" + htmlTextWithReferences(f.Caption) + "</label>\n";
        s += "\t\t\t<div class=\"col-xs-9\">\n\t\t\t\t<div class=\"form-control-static\">" + cell + "</div>\n\t\t\t</div>\n\t\t</div>\n";
    }
    s += "\t</fieldset>\n</div>\n";
    s += "<script>\n\t$j(function() {\n\t\t// render read-only checkboxes in DVP\n"
         "\t\t$j('form input[type=checkbox]:not(.hidden):checked')\n\t\t\t.addClass('hidden')\n\t\t\t.after('<i class=\"glyphicon glyphicon-check\"></i>');\n"
         "\t\t$j('form input[type=checkbox]:not(.hidden):not(:checked)')\n\t\t\t.addClass('hidden')\n\t\t\t.after('<i class=\"glyphicon glyphicon-unchecked\"></i>')\n"
         "\t})\n</script>\n";
    if (hasChildPanel(t)) {
        s += "<!-- child records -->\n<div class=\"panel-body\">\n\t<div id=\"" + T + "-children\"></div>\n</div>\n\n";
        s += "<script>\n\t$j(function() {\n\t\t/* prevent loading child records in multiple DVP */\n\t\tif($j('[id=" + T +
             "-children]').length > 1) return;\n\n"
             "\t\tpost(\n\t\t\t'parent-children.php', {\n\t\t\t\tParentTable: '" + T +
             "',\n\t\t\t\t/* the printed record's own key: several records printed from the table view have no form input of it */\n"
             "\t\t\t\tSelectedID: decodeURIComponent('<%%URLVALUE(" + pk + ")%%>'.replace(/\\+/g, ' ')),\n\t\t\t\tOperation: 'show-children-printable'\n\t\t\t},\n"
             "\t\t\t'" + T + "-children',\n\t\t\t'disable-element',\n\t\t\t'loading-element',\n\t\t\tapply_persisting_children\n\t\t);\n\n"
             "\t\t$j('form').on('click', '#children-tabs button[data-target]', function() {\n\t\t\t$j(this).toggleClass('active');\n"
             "\t\t\tpersist_expanded_child($j(this).attr('id'));\n\t\t});\n\t})\n</script>\n\n";
    }
    return s;
}

void DoTemplatesTV(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "_templateTV.html"; },
        [&](MyTable& t) {
            const std::string tv = tvRowTemplate(t, false), tvs = tvRowTemplate(t, true);
            ctx.save("templates/" + t.name + "_templateTV.html", tv);
            ctx.save("templates/" + t.name + "_templateTVS.html", tvs);
        });
}

void DoTemplatesDV(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "_templateDV.html"; },
        [&](MyTable& t) { ctx.save("templates/" + t.name + "_templateDV.html", DVTemplateText(t)); });
}

void DoTemplatesDVP(RunContext& ctx) {
    forEachTable(
        ctx, [](const MyTable& t) { return "templates/" + t.name + "_templateDVP.html"; },
        [&](MyTable& t) { ctx.save("templates/" + t.name + "_templateDVP.html", DVPTemplateText(t)); });
}

void DoTemplates(RunContext& ctx) {
    DoTemplatesTV(ctx);
    DoTemplatesDV(ctx);
    DoTemplatesDVP(ctx);
}

}  // namespace dravona
