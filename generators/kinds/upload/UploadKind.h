#pragma once
// The field that takes a file the member uploads (an image when the detail view shows it as one),
// and the image field whose file name is stored without an upload of its own: their classes and
// the pieces of the generated application they write, from the templates of text/.
#include "generators/kinds/FieldKind.h"

namespace dravona {

class MyTable;

const FieldKind& uploadKind();
const FieldKind& imageKind();

// The length of the names that the files uploaded in field `f` are stored under: 16 random
// characters, a dot and the longest extension it allows; 0 for a field that takes no uploads.
std::size_t storedNameLength(const MyField& f);

// The schema's word (a PHP array) on the files of upload field `f`: their folder, whether they
// have thumbnails beside them, and whether a file that a record lets go (replaced, removed or
// deleted with the record) is removed from the server once no record names it.
std::string uploadFilesInfo(const MyField& f);

// ---- the image of a field shown as one, which other fields show too ----

// The cell of a child panel of table `table` (PHP over `$record`) that shows field `f`, column
// `position` of the record, as a file's image: its own image when its table view shows it as one,
// or the image of the parent's field that an auto-fill field shows (the file's name as text when
// the parent's table view shows no image). The image's thumbnail, full image or zoom is drawn as
// the table views draw it, its address put out through the page renderer. None for a field the
// panel shows otherwise: one without such an image, a lookup drawn as the link to its parent's
// file, and an image without a size of its own that is a web link or plain text, which shows as that.
std::optional<std::string> childImageCell(const MyTable& table, const MyField& f, int position);

// Whether the table view, its print and the child panels show lookup field `f` as a link to the
// uploaded file its caption names: its select list column answers the file name, which the page
// draws as the link. A lookup whose link behaviour is a web link is drawn as that web link instead
// (link.php sends the parent's file).
bool showsFileLink(const MyField& f);

// The cell of a child panel showing column `position` as the link to the uploaded file it names.
std::string childFileLinkCell(int position);

// PHP expression of the HTML that shows image field `image` of the parent of auto-fill field `g`
// of table `t`, given the PHP expression of the image's file name. Without a file, a full-size or
// zoomable image shows the placeholder photo (`zoomPlaceholderIsPhoto`) or, for zoom in the
// endpoint, the thumbnail endpoint's placeholder.
std::string autoFillImage(const MyTable& t, const MyField& g, const MyField& image, const std::string& file, bool zoomPlaceholderIsPhoto);

}  // namespace dravona
