#pragma once

// The vehicle edit dialog "修改车辆信息" of the monitor page: a vehicle's
// internal number (0 to 1000), rated load and kind. The opener fills the
// members, runs it and, after OK, reads the number as three digits, the
// rated load and the kind.

#include "kit/uiwnd.h"

#include <string>

class CComboBox;

class CChangeCodeDlg : public CUIWnd {
    Q_OBJECT
public:
    CChangeCodeDlg();
    ~CChangeCodeDlg() override;

    void SetSkinWindowId() override;

    int m_nNbId = 0; // the internal number
    std::string m_strPlate; // shown, not editable
    std::string m_strNbId; // "%03d" of m_nNbId, filled on OK
    std::string m_strDecideCount; // the rated load
    CComboBox* m_pKindCombo = nullptr;
    std::string m_strCarType; // the combo's text: a listed kind or one typed in

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnOK() override;
};
