#pragma once

// The alarm pop-up: the latest announcement with its time, in the lower
// right corner of the main window.

#include "kit/uiwnd.h"

#include <string>

class CAlarmWnd : public CUIWnd {
    Q_OBJECT
public:
    CAlarmWnd();
    ~CAlarmWnd() override;

    void SetSkinWindowId() override;

    // Writes the current time and the text.
    void ShowAlarmText(const std::string& text);

    void OnCloseAlarm();
};
