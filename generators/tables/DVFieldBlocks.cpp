#include "generators/tables/DVFieldBlocks.h"

#include <algorithm>

#include "base/Escape.h"
#include "model/Generals.h"
#include "model/ModelText.h"
#include "model/MyDB.h"

namespace dravona {


namespace {

std::string tabs(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), '\t'); }

bool isTextType(const MyField& f) { return f.pDataType >= 14; }
bool isAutoFillLookup(const MyField& f) { return !f.ParentTable.empty() && f.AutoFill; }
bool isMapField(const MyField& f) { return f.embed.rfind("googlemap", 0) == 0; }
std::string value(const std::string& field) { return "<%%VALUE(" + field + ")%%>"; }
std::string requiredMarker() { return "<span class=\"text-danger\"><%%TRANSLATION(*)%%></span>"; }

std::string pkName(const MyTable& t) {
    const MyField* pk = t.getPK();
    return pk ? pk->name : std::string();
}

std::string tableName(const MyField& f) { return f.Owner ? f.Owner->name : std::string(); }

// Every line of `text` after the first gets `n` more tabs.
std::string indentLines(const std::string& text, int n) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '\n') out += tabs(n);
    }
    return out;
}

std::string joinLines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) {
        if (!out.empty()) out += "\n";
        out += l;
    }
    return out;
}

}  // namespace

// ---- field block ----

std::string GetFieldDVTemplate(MyTable& table, MyField& field, int n) {
    if (field.pHideInDetailView) return "";
    return tabs(n) + "<!-- Field: " + htmlTextWithReferences(field.Caption) + " -->\n" + tabs(n) + "<div class=\"form-group " + table.name +
           "-" + field.name + "\">\n" + tabs(n + 1) + "<hr class=\"hidden-md hidden-lg\">\n" + GetDVLabel(table, field, n + 1) +
           GetDVReadOnlyControl(table, field, n + 1) + GetDVEditableControl(table, field, n + 1) + tabs(n) + "</div>\n\n";
}

std::string GetDVLabel(MyTable& table, MyField& field, int n) {
    if (field.pCheckBox) return "";
    return tabs(n) + "<label class=\"control-label col-lg-3\"" + GetLabelForAttr(table, field) + GetParentLinkAttr(table, field) +
           ">" + htmlTextWithReferences(field.Caption) + (field.is_required(true) ? requiredMarker() : "") + GetDescriptionToggle(field) +
           "</label>\n";
}

std::string GetLabelForAttr(MyTable&, MyField& field) {
    const std::string& F = field.name;
    if ((!field.CSValueList.empty() && field.CSValueListType == 2) ||
        (!field.ParentTable.empty() && field.lookupRadio && !field.AutoFill) || isAutoFillLookup(field) || field.pReadOnly ||
        field.pAllowImageUpload)
        return "";
    std::string attr = " for=\"" + F + "\"";
    const int dateFormat = projectOf(field).DateFormat;
    if (field.pDataType == dtDate && dateFormat > 1) attr = " for=\"" + F + (dateFormat == 2 ? "-dd" : "-mm") + "\"";
    if (field.embed == "youtube" || isMapField(field)) attr = " for=\"" + F + "-edit-link\"";
    return attr;
}

std::string GetParentLinkAttr(MyTable&, MyField& field) {
    if (field.ParentTable.empty() || field.AutoFill) return "";
    return " data-parent_link=\"" + field.parentDVLinkClass() + "\"";
}

std::string GetDescriptionToggle(MyField& field) {
    if (modeltext::trimBlanks(field.Description).empty()) return "";
    return " <i class=\"glyphicon glyphicon-info-sign text-info\" data-toggle=\"collapse\" data-target=\"#" + field.name +
           "-description\"></i>";
}

std::string GetDescriptionBlock(MyTable&, MyField& field, int n) {
    if (field.Description.empty()) return "";
    return tabs(n) + "<span class=\"help-block bspacer-xs collapse\" id=\"" + field.name +
           "-description\"><div class=\"alert alert-info bspacer-xs\">" + field.Description + "</div></span>\n";
}

std::string WrapDVControl(const std::string& control, MyTable& table, MyField& field, int m, const std::string& columnClass) {
    return tabs(m) + "<div class=\"" + columnClass + "\">\n" + GetDescriptionBlock(table, field, m + 1) + tabs(m + 1) +
           indentLines(control, m + 1) + "\n" + tabs(m) + "</div>\n";
}

bool IsEditableInDV(MyTable&, MyField& field) {
    if (field.pReadOnly || isAutoFillLookup(field)) return false;
    if (field.pAutoIncrement && field.pDataType >= 1 && field.pDataType <= 5) return false;
    return true;
}

std::string GetUniquenessNote(MyField& field) {
    if (!field.enforceUniqueness()) return "";
    return "<div class=\"text-danger vspacer-md\" id=\"" + field.name +
           "-uniqueness-note\" style=\"display: none;\"><%%TRANSLATION(unique field error)%%></div>";
}

bool HasHTMLAreaField(MyTable& table) {
    for (const MyField& f : table.Fields)
        if (!f.pHideInDetailView && !f.pReadOnly && f.pHTMLarea && f.pDataType >= 16) return true;
    return false;
}

std::string GetDVContainerShowJS(const std::string& tableName, int n) {
    return tabs(n) + "$j('#" + tableName + "_dv_container-loading').addClass('hidden');\n" + tabs(n) + "$j('#" + tableName +
           "_dv_container').removeClass('hidden');\n";
}

// ---- read-only displays and media pieces ----

std::string GetDVReadOnlyControl(MyTable& table, MyField& field, int n) {
    if (IsEditableInDV(table, field)) return "";
    const std::string& F = field.name;
    std::string cls = "col-lg-9", display;
    const std::string staticOpen = "<div class=\"form-control-static\" id=\"" + F + "\">";
    if (field.pCheckBox) {
        cls = "col-lg-offset-3 col-lg-9";
        display = joinLines({"<div class=\"checkbox\">",
                             "\t<label for=\"" + F + "\"><input type=\"checkbox\" name=\"" + F + "\" id=\"" + F +
                                 "\" value=\"1\" disabled <%%CHECKED(" + F + ")%%>> " + htmlTextWithReferences(field.Caption) + "</label>",
                             "</div>"});
    } else if (!field.ParentTable.empty() && !field.AutoFill) {
        display = "<div class=\"form-control-static\">\n\t<span id=\"" + F + "-readonly\"><%%COMBOTEXT(" + F + ")%%></span>\n";
        if (field.parentDVLink > 0) display += "\t<%%PLINK(" + F + ")%%>\n";
        display += "</div>";
    } else if (isAutoFillLookup(field)) {
        display = staticOpen + "</div>";
    } else if (field.pDetailImage) {
        display = staticOpen + GetDVImageHTML(table, field) + "</div>";
    } else if ((isTextType(field) && field.pLinkBehavior >= 2) || field.pAllowImageUpload) {
        display = staticOpen + GetDVLinkHTML(table, field) + "</div>";
    } else if (isTextType(field) && field.embed == "youtube") {
        display = staticOpen + "<%%YOUTUBE(" + F + ")%%></div>";
    } else if (isTextType(field) && isMapField(field)) {
        const bool pinpoint = field.embed.find("pinpoint") != std::string::npos;
        display = staticOpen + (pinpoint ? "<%%GOOGLEMAPPINPOINT(" : "<%%GOOGLEMAP(") + F + ")%%></div>";
    } else {
        display = staticOpen + value(F) + "</div>";
    }
    return WrapDVControl(display, table, field, n, cls);
}

std::string GetDVImageHTML(MyTable& table, MyField& field) {
    const std::string& F = field.name;
    const std::string thumb = "thumbnail.php?i=" + value(F) + "&t=" + table.name + "&f=" + F + "&v=dv";
    if (field.thumbDVZoom)
        return "<a href=\"<%%BASE_UPLOAD_PATH%%>" + value(F) + "\" data-lightbox=\"" + table.name + "_dv\"><img src=\"" + thumb +
               "\" class=\"img-thumbnail\" id=\"" + F + "-image\"></a>";
    if (field.thumbDVFullsize || !(field.thumbDVWidth > 0 || field.thumbDVHeight > 0))
        return "<img src=\"<%%BASE_UPLOAD_PATH%%>" + value(F) + "\" class=\"img-responsive img-thumbnail\" id=\"" + F + "-image\">";
    return "<img src=\"" + thumb + "\" class=\"img-thumbnail\" id=\"" + F + "-image\">";
}

std::string GetDVLinkHTML(MyTable& table, MyField& field) {
    const std::string& F = field.name;
    if (field.pLinkBehavior < 2 || field.pLinkBehavior > 3) return "";
    std::string content = value(F);
    if (field.pLinkBehavior == 2) {
        if (field.pLinkDisplay == 1 && field.pAllowImageUpload && !field.pReadOnly)
            content = "<i class=\"glyphicon glyphicon-" + field.glyphicon() + "\" title=\"" + value(F) + "\" style=\"font-size: 4em;\"></i>";
        else if (field.pLinkDisplay == 1)
            content = "<i class=\"glyphicon glyphicon-lg glyphicon-" + field.glyphicon() + "\" title=\"" + value(F) + "\"></i>";
        else if (field.pLinkDisplay == 2 && !field.pLinkDisplayField.empty())
            content = value(field.pLinkDisplayField);
        return "<a id=\"" + F + "-link\" href=\"link.php?t=" + table.name + "&f=" + F + "&i=<%%URLVALUE(" + pkName(table) +
               ")%%>\" target=\"_blank\" class=\"rspacer-lg\">" + content + "</a>";
    }
    if (field.pLinkDisplay == 1)
        content = "<i class=\"glyphicon glyphicon-envelope text-info\" title=\"" + value(F) + "\"></i>";
    else if (field.pLinkDisplay == 2 && !field.pLinkDisplayField.empty())
        content = value(field.pLinkDisplayField);
    return "<a id=\"" + F + "-link\" href=\"mailto:" + value(F) + "\" target=\"_blank\" class=\"rspacer-lg\">" + content + "</a>";
}

// ---- editable controls ----

std::string GetDVEditableControl(MyTable& table, MyField& field, int n) {
    if (!IsEditableInDV(table, field)) return "";
    const std::string& F = field.name;
    std::string cls = "col-lg-9", control;
    auto uploadBox = [&](const std::string& media) {
        std::string s = joinLines({"<div class=\"form-control-static well well-sm\" data-file-value=\"" + value(F) + "\">",
                                   "\t<div class=\"row\" style=\"margin-right: 0; margin-left: 0;\">",
                                   "\t\t<div class=\"col-md-6\" style=\"padding-left: 0;\">" + media + "</div>",
                                   "\t\t<div class=\"hidden-md hidden-lg vspacer-lg\"></div>",
                                   "\t\t<div class=\"col-md-6 well upload-toolbox\">"});
        if (!field.is_required(false)) s += "\n\t\t\t<%%REMOVEFILE(" + F + ")%%>";
        s += "\n" + joinLines({"\t\t\t<%%UPLOADFILE(" + F + ")%%>",
                               "\t\t\t<div class=\"text-bold text-danger file-type-error hidden\"><%%TRANSLATION(invalid file type)%%></div>",
                               "\t\t\t<div class=\"text-bold text-danger file-size-error hidden\"><%%TRANSLATION(file too large)%%></div>",
                               "\t\t</div>", "\t</div>", "</div>", GetDisableEmptyLinksJS(field)});
        return s;
    };
    auto linkGroup = [&](bool web) {
        const std::string onclick = web ? "onclick=\"var u; try { u = new window.URL(this.title, location.href); } catch (e) {} if (this.title && u && /^https?:$/.test(u.protocol)) window.open(u.href, '_blank')\"><i class=\"glyphicon glyphicon-new-window\"></i></button>"
                                        : "onclick=\"if(this.title) window.open(`mailto:${this.title}`, '_blank')\"><i class=\"glyphicon glyphicon-envelope\"></i></button>";
        return joinLines({"<div class=\"input-group\">",
                          "\t<input " + field.maxLengthAttr() + "type=\"" + (web ? "text" : "email") +
                              "\" class=\"form-control\" name=\"" + F + "\" id=\"" + F + "\" value=\"" + value(F) + "\">",
                          "\t<span class=\"input-group-btn\">",
                          "\t\t<button id=\"" + F + "-link\" class=\"btn btn-default\" type=\"button\" title=\"" + value(F) + "\" " + onclick,
                          "\t</span>", "</div>"});
    };

    if (field.pDetailImage) {
        control = uploadBox(GetDVImageHTML(table, field));
    } else if (isTextType(field) && field.pLinkBehavior == 2 && !field.pAllowImageUpload) {
        control = linkGroup(true);
    } else if (isTextType(field) && field.pAllowImageUpload) {
        control = uploadBox(GetDVLinkHTML(table, field));
    } else if (isTextType(field) && field.pLinkBehavior == 3) {
        control = linkGroup(false);
    } else if (isTextType(field) && field.embed == "youtube") {
        control = "<div class=\"form-control-static\"><div class=\"rspacer-lg\"><%%YOUTUBE(" + F + ")%%></div>" +
                  GetEmbedEditButton(field, "pencil") + GetDVTextInput(field, "collapse") + "</div>";
    } else if (isTextType(field) && isMapField(field)) {
        std::string tag = "<%%GOOGLEMAPPINPOINT", classes;
        if (field.embed == "googlemap_auto_pinpoint_on_insert") classes = "hidden requests-geolocation-if-new";
        else if (field.embed == "googlemap_auto_pinpoint_on_insert_update") classes = "hidden requests-geolocation";
        else if (field.embed == "googlemap_manual_pinpoint") classes = "hidden captures-geolocation";
        else tag = "<%%GOOGLEMAP", classes = "collapse";
        control = "<div class=\"form-control-static\"><div class=\"googlemap-container\">" + tag + "(" + F + ")%%></div>" +
                  GetEmbedEditButton(field, "pencil") + GetDVTextInput(field, classes) + "</div>";
    } else if (field.pDataType == dtDate || !field.CSValueList.empty()) {
        control = "<%%COMBO(" + F + ")%%>";
    } else if (!field.ParentTable.empty() && !field.AutoFill) {
        control = "<div class=\"lookup-flex\"><%%COMBO(" + F + ")%%>";
        if (field.parentDVLink > 0 && !field.lookupRadio) control += "<%%PLINK(" + F + ")%%>";
        if (!field.lookupRadio) control += "<%%ADDNEW(" + field.ParentTable + ")%%>";
        control += "</div>";
    } else if (isTextType(field) && field.pTextarea) {
        int rows = 5;
        if (field.pDataType == dtChar || field.pDataType == dtVarChar) rows = std::clamp(field.pLength / 70, 2, 5);
        control = "<textarea " + field.maxLengthAttr() + "class=\"form-control\" name=\"" + F + "\" id=\"" + F + "\" rows=\"" +
                  std::to_string(rows) + "\">" + value(F) + "</textarea>";
    } else if (field.pDataType >= 16 && field.pHTMLarea) {
        control = "<%%HTMLAREA(" + F + ")%%>";
        cls = "col-lg-9 has-nicedit";
    } else if (field.pCheckBox) {
        control = joinLines({"<div class=\"checkbox\">",
                             "\t<label for=\"" + F + "\"><input type=\"checkbox\" name=\"" + F + "\" id=\"" + F +
                                 "\" value=\"1\" <%%CHECKED(" + F + ")%%>> " + htmlTextWithReferences(field.Caption) +
                                 (field.is_required(false) ? requiredMarker() : "") + "</label>" + GetDescriptionToggle(field),
                             "</div>"});
        cls = "col-lg-offset-3 col-lg-9";
    } else if (field.pDataType == dtTimeStamp) {
        control = "<input " + field.maxLengthAttr() + "type=\"text\" class=\"form-control\" name=\"" + F + "\" id=\"" + F +
                  "\" value=\"" + value(F) + "\">";
    } else if (field.pDataType == dtDateTime) {
        control = "<div class=\"input-group date datetimepicker\">" + GetDVTextInput(field, "") +
                  "<span class=\"input-group-addon\"><span class=\"glyphicon glyphicon-calendar\"></span></span></div>";
    } else {
        control = GetDVTextInput(field, "");
    }
    return WrapDVControl(control + GetUniquenessNote(field), table, field, n, cls);
}

std::string GetDVTextInput(MyField& field, const std::string& extraClasses) {
    const std::string& F = field.name;
    const std::string extra = modeltext::trimBlanks(extraClasses);
    std::string validation;
    if (field.canHaveMinMaxValues()) {
        // a decimal's digits are checked first, then its limits
        if (field.pDataType == dtDecimal)
            validation = " onchange=\"Dravona.Validation.decimal('" + F + "', " + std::to_string(field.pLength) + ", " +
                         std::to_string(field.pPrecision) + ") && Dravona.Validation.float('" + F + "', " +
                         modeltext::formatDouble(field.minValue) + ", " + modeltext::formatDouble(field.maxValue) + ")\"";
        else if (field.pDataType == dtFloat || field.pDataType == dtDouble)
            validation = " onchange=\"Dravona.Validation.float('" + F + "', " + modeltext::formatDouble(field.minValue) + ", " +
                         modeltext::formatDouble(field.maxValue) + ")\"";
        else if (field.pDataType >= 1 && field.pDataType <= 5)
            validation = " onchange=\"Dravona.Validation.integer('" + F + "', " + modeltext::formatDouble(field.minValue) + ", " +
                         modeltext::formatDouble(field.maxValue) + ")\"";
    }
    std::string s = "<input " + field.maxLengthAttr() + "type=\"text\" class=\"form-control" + (extra.empty() ? "" : " " + extra) +
                    "\" name=\"" + F + "\" id=\"" + F + "\" value=\"" + value(F) + "\"" + validation + GetRequiredAttr(field) + ">";
    if (extra.find("captures-geolocation") != std::string::npos)
        s += "<div class=\"help-block text-danger geolocation-error hidden\"><%%TRANSLATION(Could not capture your location)%%></div>";
    return s;
}

std::string GetRequiredAttr(MyField& field) { return field.pPrimaryKey || field.is_required(false) ? " required" : ""; }

std::string GetEmbedEditButton(MyField& field, const std::string& glyph) {
    const std::string& F = field.name;
    if (field.embed.rfind("googlemap_auto_pinpoint", 0) == 0) return "";
    if (field.embed == "googlemap_manual_pinpoint")
        return "<label for=\"" + F + "\"><button type=\"button\" id=\"" + F +
               "-edit-link\" class=\"btn btn-default vspacer-sm capture-geolocation\" title=\"<%%TRANSLATION(Capture my location)%%>\"><i class=\"glyphicon glyphicon-map-marker\"></i> <%%TRANSLATION(Capture my location)%%></button></label>";
    return "<label for=\"" + F + "\"><button type=\"button\" id=\"" + F +
           "-edit-link\" class=\"btn btn-default vspacer-sm\" data-toggle=\"collapse\" data-target=\"#" + F +
           "\" title=\"<%%TRANSLATION(Edit)%%>\"><i class=\"glyphicon glyphicon-" + glyph + "\"></i></button></label>";
}

// The script reads the field's value from the upload box's attribute (filled attribute-escaped),
// so no record value is written into the script itself.
std::string GetDisableEmptyLinksJS(MyField& field) {
    const std::string& F = field.name;
    const std::string e = "e_" + F;
    return "<script>/* disable empty links */ $j(() => { const " + e + " = $j('.form-group." + tableName(field) + "-" + F +
           " [data-file-value]').attr('data-file-value'); if(" + e + " == '' || " + e + " == '&nbsp;' || " + e +
           " == 'blank.gif') { $j('#" + F + "-link').hide(); $j('#" + F +
           "-image').parents('a').attr('href', '').on('click', (e) => e.preventDefault()); } });</script>";
}

}  // namespace dravona
