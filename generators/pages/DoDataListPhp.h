#pragma once
// datalist.php: the data list class of the generated application, saved as its generator gives it.
namespace dravona {

class RunContext;

// Logs "Generating datalist.php ..." and writes dataListClassText() into the run's output folder.
// Throws what dataListClassText() throws.
void DoDataListPhp(RunContext& ctx);

}  // namespace dravona
