#pragma once

// The task sheet page: the tree of the plant's tasks by customer and
// contract, and the task form, whose tasks are added, changed and deleted on
// the server.

#include "app/model/plantrecords.h"
#include "app/pagepresenter.h"
#include "kit/uiwnd.h"
#include "rules/taskrules.h"

#include <QPointer>

#include <optional>
#include <string>

class CCarStateWnd;
class CDispatchBoardWnd;
class PageHost;
class CTreeCtrl;
struct TaskRecord;

class CTaskSheetWnd : public CUIWnd {
    Q_OBJECT
public:
    CTaskSheetWnd();
    ~CTaskSheetWnd() override;

    void SetSkinWindowId() override;
    // The presenter that refills the task tree and removes a deleted task
    // with its card; without it the page does neither.
    void SetPresenter(PagePresenter* pPresenter) { m_pPresenter = pPresenter ? pPresenter : &PagePresenter::None(); }
    // The records the page reads, adds a task to and takes it back from;
    // without them its lists read as empty and stay so.
    void SetRecords(PlantRecords* pRecords) { m_pRecords = pRecords ? pRecords : &PlantRecords::Empty(); }
    // What the page asks of the window that holds it.
    void SetPageHost(const PageHost* pHost);
    // The board whose cards follow the tasks, and the status strip.
    void SetBoard(CDispatchBoardWnd* pBoard);
    void SetStrip(CCarStateWnd* pStrip);

    // The plant combo of the form: the name of every plant-area marker in
    // list order; the plant chosen before stays chosen when it is still
    // there, else none is.
    void FillPlantCombo();
    // Empties the form's texts (not the contract number), dates today, the
    // hours the current hour.
    void ClearForm();

    // The page's tree of customers, contracts and tasks.
    CTreeCtrl* TaskTree() const;

    // The form's texts, exchanged with the controls.
    taskrules::TaskForm m_form;
    // 1 add, 2 update, 3 a task shown after a double click.
    int m_nEditMode = 1;

    // The criteria of the query whose result the tree shows; none while it
    // shows every task. Kept until "刷新" leaves the result.
    struct TaskQuery {
        std::string customer;
        std::string contract;
        std::string number;
    };
    bool InQueryView() const { return m_query.has_value(); }
    // The tree goes back to every task at its next fill (a new load).
    void LeaveQueryView() { m_query.reset(); }
    // The tree filled again with "查询结果" and the tasks the query matches
    // now.
    void FillQueryResult();

    // The number of the task "修改" loaded while the form is being edited;
    // empty otherwise.
    std::string EditedTaskNumber() const;

    // The handlers, also driven by tests.
    void OnAdd();
    void OnUpdate();
    void OnDelete();
    void OnSave();
    void OnCancel() override;
    void OnQuery();
    void OnRefresh();
    void OnRestore();
    void OnPickContract();
    void OnPickGrade();
    void OnTreeDblClk(const NotifyInfo& info);
    void OnPlantDropDown();
    void OnPlantSelChange();

    void EnterViewMode();
    void EnterEditMode();

protected:
    int OnCreate() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    // The task number of the tree's selected item (empty without "RWD").
    std::string SelectedTaskNumber() const;
    // Posts the permission check; true only when the server allows it (a
    // refusal shows its message, a failed post nothing).
    bool CheckPermission(const std::string& number, const std::string& refusal);
    void ShowTask(const TaskRecord& task, bool bShown);
    void ReadDates();
    void WriteDates();
    void OnSpin(const NotifyInfo& info);
    // The local side of an accepted save.
    void ApplyAddedTask(
        const std::string& number, const std::string& qTime, const std::string& zTime, const std::string& plantId);
    void ApplyUpdatedTask(
        const std::string& number, const std::string& qTime, const std::string& zTime, const std::string& plantId);
    void UpdateCarStatePageText();
    void RelayoutBoard();

    const PageHost* m_pHost = nullptr;
    QPointer<CDispatchBoardWnd> m_pBoard;
    QPointer<CCarStateWnd> m_pStrip;
    std::optional<TaskQuery> m_query;
    bool m_bEditing = false;
    std::string m_strEditedNumber;
    PagePresenter* m_pPresenter = &PagePresenter::None();
    PlantRecords* m_pRecords = &PlantRecords::Empty();
};
