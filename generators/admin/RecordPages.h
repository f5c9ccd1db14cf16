#pragma once
// The administration pages over record ownership: the list of ownership rows, the owner editor
// (also the endpoint of the user area's change-owner command), deleting and printing one record,
// giving owners to records that have none, the batch transfer between members and groups, the
// repair of owners from parent records, and the member search behind the owner picker. Their
// texts are fixed: what they need of the project they ask the generated function library at run
// time.

namespace dravona {

class RunContext;

void DoPageViewRecords(RunContext& ctx);
void DoPageAssignOwners(RunContext& ctx);
void DoPageEditOwnership(RunContext& ctx);
void DoPageDeleteRecord(RunContext& ctx);
void DoPagePrintRecord(RunContext& ctx);
void DoPageTransferOwnership(RunContext& ctx);
void DoPageFixRecordOwners(RunContext& ctx);
void DoGetUsers(RunContext& ctx);

}  // namespace dravona
