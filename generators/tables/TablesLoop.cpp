#include "generators/tables/TablesLoop.h"

#include <exception>

#include "generation/GenerationLog.h"
#include "generation/RunContext.h"
#include "generators/server/DoIncCommonText.h"
#include "model/MyDB.h"

namespace dravona {

void forEachTable(RunContext& ctx, const std::function<std::string(const MyTable&)>& relOf,
                  const std::function<void(MyTable&)>& write) {
    for (MyTable& table : ctx.project.Tables) {
        try {
            write(table);
        } catch (const std::exception& e) {
            logTableFailures(ctx.log, relOf(table), {{table.name, e.what()}});
        }
    }
}

}  // namespace dravona
