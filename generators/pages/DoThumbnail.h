#pragma once
// thumbnail.php: serves the table-view and detail-view thumbnails of uploaded pictures, building a
// missing one, and the default picture photo.gif for any request it cannot serve.
#include <string>

namespace dravona {

class RunContext;

class MyDB;
class MyField;

// True for an image field that shows a thumbnail of some size in the table view or the detail view.
bool hasThumbnail(const MyField& field);

// The whole text of thumbnail.php. The upload folders of the fields with thumbnails are listed only
// when `appUsesThumbnails` (the run's flag) is set.
std::string thumbnailPhpText(const MyDB& project, bool appUsesThumbnails);

// Logs "Generating thumbnail.php ..." and writes the file for the open project into the run's
// output folder. The run's integrator passes the run's flag.
void DoThumbnail(RunContext& ctx);

}  // namespace dravona
