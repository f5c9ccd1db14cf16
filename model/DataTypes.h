#pragma once
// The catalogue of data types: for every type code its SQL keyword (sqlTypeName in Generals.h),
// the label the field page lists it under (dataTypeEditorName), the guidance text the help pane
// shows for it, and the family whose rules the field page applies when the type is chosen.
#include <string>

namespace dravona {

// Guidance text of a type code, each line ended by CR LF; "" for the blob types and for codes
// outside 1 to 23.
std::string dataTypeHints(int code);

enum class DataTypeFamily { Integer, Real, DateTime, Character, TextBlob };
// Codes 0 to 5 integer, 6 to 8 real, 9 to 13 date and time, 14 and 15 character, the rest text
// and blob (a code that only a damaged project holds counts as text and blob).
DataTypeFamily dataTypeFamily(int code);

// What choosing a type does to the field page's controls.
struct DataTypeRules {
    enum class Tri { Unchanged, Off, On };
    bool lengthEnabled = false;
    std::string lengthText;  // the text the Length box takes
    bool precisionEnabled = false;
    std::string precisionText;
    bool binaryEnabled = false;
    bool numericOptionsEnabled = false;  // Unsigned, Zero Fill, Show column sum
    bool autoIncrementEnabled = false;
    bool mediaEnabled = false;   // media options Image, File upload, Google map, Video
    bool linkSelected = false;   // the Link option is selected (media disabled)
    bool multipleChoiceGivesWay = false;  // a multiple-choice list type falls back to drop-down
    Tri textArea = Tri::Unchanged;
};
DataTypeRules dataTypeRules(int code);

}  // namespace dravona
