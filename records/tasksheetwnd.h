#pragma once

// The task sheet page: the tree of the plant's tasks and the task form.

#include "kit/uiwnd.h"

class CTreeCtrl;

class CTaskSheetWnd : public CUIWnd {
    Q_OBJECT
public:
    CTaskSheetWnd();
    ~CTaskSheetWnd() override;

    void SetSkinWindowId() override;

    // The plant combo of the form: the name of every plant-area marker in
    // list order.
    void FillPlantCombo();

    // The tree of the tasks by customer and contract, or null.
    CTreeCtrl* TaskTree() const;
};
