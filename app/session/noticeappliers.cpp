#include "app/session/noticeappliers.h"

#include "app/model/changenotice.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/net/session.h"
#include "app/support/logs.h"

#include <exception>
#include <optional>

namespace session {

void ApplyContractNotice(const std::string& id, const std::string& mode, NoticeFetches& fetches, Change& change)
{
    if (mode == "del") {
        DeleteContract(id);
        change.bRefillContractTree = true;
    }
    const std::optional<std::string> reply = fetches.Fetch("hetongguanli", "5", id, g_strClientUrl, "UpDataPact", true);
    try {
        if (const auto doc = reply ? ReadFetchedContract(*reply) : std::nullopt) {
            ContractRecord* contract = FindContract(doc->bianhao);
            const NoticeApply apply = DecideNoticeApply(mode, contract != nullptr);
            if (apply == NoticeApply::Nothing)
                return;
            if (apply == NoticeApply::Create)
                contract = AppendContract();
            if (contract)
                FillContract(*contract, *doc);
        }
    } catch (const std::exception& e) {
        WriteTraceLog(std::string("UpDataPact: ") + e.what());
    }
    change.bRefillContractTree = true;
    change.bStripPageText = true;
    change.bLayOutCards = true;
}

} // namespace session
