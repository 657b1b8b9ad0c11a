#pragma once

// The grade picker "工程用料选择": the fixed list of concrete grades
// (taskrules::Grades).

#include "kit/uiwnd.h"

#include <string>
#include <vector>

class CGradePickDlg : public CUIWnd {
    Q_OBJECT
public:
    CGradePickDlg();
    ~CGradePickDlg() override;

    void SetSkinWindowId() override;

    // The picked grade, read by the opener after OK (empty when no row was
    // marked).
    std::string m_strGrade;

    void OnSelect();

protected:
    int OnCreate() override;

private:
    void OnCloseBox();
};
