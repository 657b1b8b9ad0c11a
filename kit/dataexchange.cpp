/*
 * Moves values between a window's controls and its members, in the direction that Saving() gives.
 * The first failure marks the shared CDataExchange and each later call then returns at once, so a
 * pass shows one message at most and leaves the remaining members as they were.
 */
#include "kit/dataexchange.h"

#include "kit/seams.h"
#include "kit/uiwnd.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>

namespace {
void ShowFailure(CDataExchange& dx, const std::string& text)
{
    dx.Fail();
    kit::MessageBox(dx.Window(), text, QCoreApplication::applicationName().toStdString(), MB_OK | MB_ICONWARNING);
}
} // namespace

void DDX_Text(CDataExchange& dx, int id, std::string& value)
{
    if (dx.Failed())
        return;
    if (dx.Saving())
        value = dx.Window()->GetDlgItemText(id);
    else
        dx.Window()->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange& dx, int id, int& value)
{
    if (dx.Failed())
        return;
    if (!dx.Saving()) {
        dx.Window()->SetDlgItemInt(id, value);
        return;
    }
    bool ok = false;
    const int v = dx.Window()->GetDlgItemInt(id, &ok);
    if (!ok) {
        ShowFailure(dx, "请输入一个整数。");
        return;
    }
    // Reached only with a valid integer, so a rejected text leaves the member at its old value.
    value = v;
}

void DDX_Check(CDataExchange& dx, int id, int& value)
{
    if (dx.Failed())
        return;
    if (dx.Saving())
        value = dx.Window()->IsDlgButtonChecked(id) ? 1 : 0;
    else
        dx.Window()->CheckDlgButton(id, value != 0);
}

void DDV_MinMaxInt(CDataExchange& dx, int value, int minValue, int maxValue)
{
    if (dx.Failed() || !dx.Saving())
        return;
    // Both bounds are accepted: with 1 and 99, 99 passes and 100 fails.
    if (value < minValue || value > maxValue)
        ShowFailure(
            dx, "请输入一个介于 " + std::to_string(minValue) + " 和 " + std::to_string(maxValue) + " 之间的整数。");
}
