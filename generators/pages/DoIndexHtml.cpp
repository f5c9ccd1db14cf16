#include "generators/pages/DoIndexHtml.h"

#include "generation/RunContext.h"

#include "generators/pages/FrameCommon.h"

namespace dravona {

std::string indexHtmlText() {
    return "<!doctype html public \"-//W3C//DTD html 4.0 //en\">\n"
           "<html>\n"
           "\t<head>\n"
           "\t\t<meta http-equiv=\"Refresh\" content=\"0;url=index.php\">\n"
           "\t\t<title>Loading ...</title>\n"
           "\t</head>\n"
           "\t<body></body>\n"
           "</html>";
}

void DoIndexHtml(RunContext& ctx) { ctx.save("index.html", indexHtmlText()); }

}  // namespace dravona
