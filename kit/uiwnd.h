#pragma once

// CUIWnd: the base of every window of the program. A window names its skin
// window (an IDW_ id of res/resource.h); creating it loads that skin from the
// program's resources and makes the skin's controls, which are then reached
// by their IDC_ ids. Commands and notifications of the controls are routed
// through a per-window message map to member handlers.
//
// A top-level window whose skin has a close box (a small push button in its
// top right corner) has no frame of the window manager's: its skin is its
// frame, its caption strip moves it, and the skin's IDC_BTN_MIN and
// IDC_BTN_CLOSE minimize and close it unless its message map takes them.

#include "kit/types.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QEventLoop;
class QPainter;
class QTimer;
class CDataExchange;
class CWindowFrame;

class CUIWnd : public QWidget {
    Q_OBJECT
public:
    explicit CUIWnd(QWidget* parent = nullptr);
    ~CUIWnd() override;

    // The skin window of this class; every window class overrides it.
    virtual void SetSkinWindowId() { }
    // Whether this window shows the skin's control of this id at all: a
    // control it never shows is not made. All of them unless overridden.
    virtual bool UsesSkinControl(int) const { return true; }
    int GetSkinWindowId() const { return m_nSkinWindowId; }

    // Creation. A child page takes its parent, its child id and whether it is
    // visible; the top-level window takes its caption. Both load the skin and
    // then call OnCreate; false when the skin or OnCreate fails.
    bool Create(QWidget* parent, int childId, bool visible);
    bool CreateTopLevel(const std::string& caption);
    bool IsCreated() const { return m_bCreated; }
    // Create for a hidden child window of which many are made and few shown
    // (the task cards): its controls are made and OnCreate runs when it is
    // first shown or a control of it is first asked for (GetDlgItem),
    // whichever comes first. False when the class names no skin window.
    bool CreateHiddenLater(QWidget* parent, int childId);
    // False while CreateHiddenLater's controls are still to be made.
    bool HasControls() const { return !m_bControlsLater; }
    // The controls CreateHiddenLater left, made now (the window keeps its
    // place and size).
    void MakeControlsLeft() const;
    void setVisible(bool visible) override;

    // Runs the window modally until EndDialog; returns its result (IDOK,
    // IDCANCEL or another value given to EndDialog). The close box ends it
    // with IDCANCEL.
    int DoModal(QWidget* parent = nullptr);
    void EndDialog(int result);
    bool IsModalRunning() const { return m_pModalLoop != nullptr; }

    // Destroys the window: OnDestroy, Destroyed, then the widget is hidden
    // and deleted once no modal loop runs (one it parents, or one opened
    // from its own handler, may be running now). Invokable, so that code
    // below the windows (a record that owns one) can destroy it by name.
    Q_INVOKABLE void DestroyWindow();
    bool IsDestroyed() const { return m_bDestroyed; }

    // The size of the skin window, as its .ui file gives it.
    QSize SkinSize() const { return m_skinSize; }

    // The frame the skin draws for a top-level window with a close box, null
    // for any other. Its caption strip is as high as the close box's row
    // (the box and the margin above it, again below it) unless set.
    CWindowFrame* Frame() const { return m_pFrame; }
    // The colour of the border such a window draws round itself.
    static constexpr QRgb kFrameBorderColour = 0xff2f6fb0;
    void SetCaptionHeight(int height);

    // Brings what the window shows up to date when it owes some of it (a
    // window that fills itself only when it is seen); the kit's reads of
    // its controls (texts, numbers, checks, positions) call it first.
    virtual void BringUpToDate() { }
    // BringUpToDate of the window a control belongs to.
    static void BringOwnerUpToDate(const QWidget* control);

    // Controls by id.
    QWidget* GetDlgItem(int id) const;
    template <class T> T* GetDlgItemAs(int id) const { return dynamic_cast<T*>(GetDlgItem(id)); }
    int GetDlgCtrlID() const { return m_nChildId; }

    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    int GetDlgItemInt(int id, bool* ok = nullptr) const;
    void SetDlgItemInt(int id, int value);
    bool IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, bool checked);
    void EnableDlgItem(int id, bool enable);
    void ShowDlgItem(int id, bool show);

    // Window operations.
    void ShowWindow(int cmd);
    bool IsWindowVisible() const { return isVisible(); }
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const CRect& rc, bool repaint = true);
    CRect GetClientRect() const;
    CRect GetWindowRect() const; // in the parent's co-ordinates
    void CenterWindow();
    void EnableWindow(bool enable) { setEnabled(enable); }
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void Invalidate() { update(); }
    void UpdateWindow() { update(); }

    // Timers by id; a timer runs until it is killed (setting it again
    // restarts it with the new interval).
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool HasTimer(int id) const;

    // Data exchange between controls and members (DoDataExchange); false
    // when a value failed its check, after the message was shown.
    bool UpdateData(bool saveAndValidate = true);

    // Called by controls.
    void SendCommand(int id, int code = BN_CLICKED);
    void SendNotify(const NotifyInfo& info);

signals:
    // DestroyWindow has run: the window is given up, though the widget may
    // live on until the loops running now have ended.
    void Destroyed();

protected:
    // Creation and destruction; OnCreate returns 0 or -1.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() { }
    virtual void OnSize(int type, int cx, int cy);
    virtual void OnPaint(QPainter& painter);
    virtual void OnTimer(int id);
    virtual void DoDataExchange(CDataExchange& dx);
    // The close box: ends a modal run, else destroys the window.
    virtual void OnClose();
    // OK and Cancel of a modal window.
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // The message map: a command of a control, or a notification code of it.
    template <class T> void OnCommand(int id, void (T::*handler)())
    {
        m_commands[{ id, BN_CLICKED }] = [this, handler](const NotifyInfo&) { (static_cast<T*>(this)->*handler)(); };
    }
    template <class T> void OnCommand(int id, int code, void (T::*handler)())
    {
        m_commands[{ id, code }] = [this, handler](const NotifyInfo&) { (static_cast<T*>(this)->*handler)(); };
    }
    template <class T> void OnNotify(int id, int code, void (T::*handler)(const NotifyInfo&))
    {
        m_commands[{ id, code }] = [this, handler](const NotifyInfo& info) { (static_cast<T*>(this)->*handler)(info); };
    }
    // A command with no control (a menu item): same as OnCommand.
    void OnCommandFn(int id, std::function<void()> fn)
    {
        m_commands[{ id, BN_CLICKED }] = [fn = std::move(fn)](const NotifyInfo&) { fn(); };
    }
    // Commands that no map entry takes go here; the default does nothing.
    virtual void OnUnmappedCommand(const NotifyInfo&) { }

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    int m_nSkinWindowId = 0;
    // A skin window named directly (windows that have no IDW_ id, such as
    // test windows); used when not empty.
    std::string m_strSkinWindowName;

private:
    bool LoadSkin(bool hidden);
    void IndexControls();
    void ApplyTabStops(const std::string& skinName);
    // The skin's close box, or null.
    QWidget* FindCloseBox() const;
    // The skin's own boxes of a top-level window; false for any other command.
    bool OnSkinBox(const NotifyInfo& info);

    bool m_bCreated = false;
    mutable bool m_bControlsLater = false;
    int m_nChildId = 0;
    QSize m_skinSize;
    std::map<int, QPointer<QWidget>> m_controls;
    std::map<std::pair<int, int>, std::function<void(const NotifyInfo&)>> m_commands;
    std::map<int, QTimer*> m_timers;
    CWindowFrame* m_pFrame = nullptr; // owned by this window
    QEventLoop* m_pModalLoop = nullptr;
    int m_nModalResult = IDCANCEL;
    bool m_bDestroyed = false;
};
