#pragma once

// The driver form of the records page: a driver added or changed and sent
// to the server.

#include "kit/uiwnd.h"

#include <string>

class CMainWnd;

class CDriverEditWnd : public CUIWnd {
    Q_OBJECT
public:
    CDriverEditWnd();
    ~CDriverEditWnd() override;

    void SetSkinWindowId() override;

    // Fills the vehicle combo with every vehicle that has an internal
    // number, as "plate(internal number)", ordered by internal number; the
    // text in the combo stays, its vehicle highlighted.
    void FillVehicleCombo();
    // Makes the combo's row of the vehicle text the current one (none when
    // no vehicle is offered under that text), keeping the text.
    void HighlightVehicle();
    // The id of the first vehicle whose "plate(internal number)" is the
    // text; empty when none.
    static std::string FindVehicleIdByText(const std::string& text);

    // The form texts; the driver id (without "JS") is shown in no control.
    std::string m_strName;
    std::string m_strVehicleText;
    std::string m_strBodyID;
    std::string m_strLicenceNum;
    std::string m_strDriverID;
    // Empties every form text, the driver id too (the logout).
    void ClearForm();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // "保存": an add in form mode 1, an update in mode 2.
    void OnSave();
    CMainWnd* MainWnd() const;
};
