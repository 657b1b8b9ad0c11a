#include "app/model/sessionrules.h"

#include "app/model/loadrules.h"

int AgeMinutes(long long ageMs)
{
    const long long rounded = ageMs >= 0 ? ageMs + 500 : ageMs - 500;
    return static_cast<int>(rounded / 60000);
}

bool AutoReceiptDue(
    const std::string& remark, const std::string& altime, bool bIconsLeft, int ageMinutes, int receiptMinutes)
{
    return remark == "ERP" && ReadInteger(altime) >= 1 && !bIconsLeft && ageMinutes >= receiptMinutes;
}

int ReloadPeriodMs(int reloadMinutes)
{
    return reloadMinutes < 1440 ? reloadMinutes * 60000 : 0;
}
