/*
 * Works out session decisions from plain values: the login reply's fields, receipt timing, the
 * reload period and the notice of a quiet link.
 */
#include "app/model/sessionrules.h"

#include "app/support/jsonutil.h"
#include "app/support/numbers.h"

#include <exception>

int AgeMinutes(long long ageMs)
{
    // Half a second is added, not half a minute: 59500 ms gives 1 and 59499 ms gives 0.
    const long long rounded = ageMs >= 0 ? ageMs + 500 : ageMs - 500;
    return static_cast<int>(rounded / 60000);
}

bool AutoReceiptDue(
    const std::string& remark, const std::string& altime, bool bIconsLeft, int ageMinutes, int receiptMinutes)
{
    return remark == "ERP" && ReadLeadingIntOrZero(altime) >= 1 && !bIconsLeft && ageMinutes >= receiptMinutes;
}

int ReloadPeriodMs(int reloadMinutes)
{
    // The largest period, for 1439 minutes, is 86340000 ms, which fits an int.
    return reloadMinutes < 1440 ? reloadMinutes * 60000 : 0;
}

LoginReply ReadLoginReply(const std::string& reply)
{
    LoginReply login;
    try {
        Json::Value root;
        ParseJson(reply, root);
        const Json::Value& body = root.isObject() ? root["body"] : root;
        login.result = JsonText(body, "result");
        login.msg = JsonText(body, "msg");
        if (login.result == "success") {
            login.key = JsonText(root, "key");
            login.creater = JsonText(body, "creater");
            login.pid = JsonText(body, "PID");
            login.userType = JsonText(body, "userType");
        }
    } catch (const std::exception& e) {
        // Drops values read before the throw, so a caught error never comes with a partly filled
        // login.
        login = LoginReply {};
        login.error = e.what();
    }
    return login;
}

std::string QuietLinkText(long long quietSeconds)
{
    constexpr long long kQuietSeconds = 120;
    if (quietSeconds < kQuietSeconds)
        return {};
    // Integer division: 179 seconds still shows 2 minutes.
    return "服务器已 " + std::to_string(quietSeconds / 60) + " 分钟无数据";
}
