#include "generators/tables/TablesLoop.h"

#include <optional>

#include "generation/RunContext.h"
#include "model/MyDB.h"
#include "project/ErrorReport.h"

namespace dravona {

void forEachTable(RunContext& ctx, const std::function<std::string(const MyTable&)>& relOf,
                  const std::function<void(MyTable&)>& write) {
    for (MyTable& table : ctx.project.Tables)
        if (const std::optional<ErrorInfo> err = trapFailure([&] { write(table); }))
            ctx.tableFailed(relOf(table), table.name, err->text);
}

}  // namespace dravona
