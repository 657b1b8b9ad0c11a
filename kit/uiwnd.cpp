#include "kit/uiwnd.h"

#include "kit/button.h"
#include "kit/controlutil.h"
#include "kit/dataexchange.h"
#include "kit/heldcalls.h"
#include "kit/seams.h"
#include "kit/skinanchors.h"
#include "kit/skinloader.h"
#include "kit/testresponder.h"
#include "kit/windowframe.h"
#include "res/resourcenames.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

CUIWnd::CUIWnd(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

CUIWnd::~CUIWnd()
{
    if (m_pModalLoop)
        m_pModalLoop->quit();
}

bool CUIWnd::LoadSkin(bool hidden)
{
    SetSkinWindowId();
    std::string name = m_strSkinWindowName;
    if (name.empty()) {
        const char* idName = ResourceNameById(m_nSkinWindowId, "IDW_");
        if (!idName)
            return false;
        name = idName;
    }
    // The window takes the skin's name, so that the skin's style sheet can
    // name it ("#IDW_MAIN { ... }"), and its style sheet, before the controls
    // are made: they are styled once, as they are made.
    QString topName;
    QString styleSheet;
    if (!CSkinLoader::ReadSkinTop(name, &topName, &styleSheet))
        return false;
    const QString oldName = objectName();
    const QString oldStyleSheet = this->styleSheet();
    if (oldName.isEmpty())
        setObjectName(topName);
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
    // A control's id as kit::ControlId reads it: its "ctrlId", else its name's.
    const auto leaveOut = [this](const QString& controlName, int ctrlId) {
        const int id = ctrlId != 0 ? ctrlId : ResourceIdByName(controlName.toUtf8().constData());
        return id > 0 && !UsesSkinControl(id);
    };
    // A child window made hidden (a task card) may never be shown: the
    // controls of a plain skin are made right in it and left for its first
    // show to polish, so that a window that stays hidden never works out its
    // style sheet rules.
    if (hidden) {
        bool built = false;
        QString title;
        CSkinLoader::WithLoader(
            [&](CSkinLoader& loader) { built = loader.BuildControls(name, this, leaveOut, &m_skinSize, &title); });
        if (built) {
            if (windowTitle().isEmpty())
                setWindowTitle(title);
            resize(m_skinSize);
            IndexControls();
            ApplyTabStops(name);
            return true;
        }
    }
    // The controls are made in a form of their own, away from the style
    // sheets of this window and its parents, and polished there by the plain
    // style: moving into this window they take the style sheets and are
    // polished by them once. (Made under a style sheet, a control works out
    // its rules as it is made and again as it is polished.)
    QWidget* form = nullptr;
    CSkinLoader::WithLoader([&](CSkinLoader& loader) { form = loader.LoadWindow(name, nullptr, true, leaveOut); });
    if (form)
        form->ensurePolished();
    if (!form) {
        setObjectName(oldName);
        setStyleSheet(oldStyleSheet);
        return false;
    }
    m_skinSize = form->size();
    if (windowTitle().isEmpty())
        setWindowTitle(form->windowTitle());
    // The controls become children of this window at their skin positions.
    const QList<QWidget*> children = form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* w : children) {
        const bool hidden = w->isHidden();
        const QRect geometry = w->geometry();
        w->setParent(this);
        w->setGeometry(geometry);
        if (!hidden)
            w->show();
    }
    delete form;
    resize(m_skinSize);
    IndexControls();
    ApplyTabStops(name);
    return true;
}

void CUIWnd::ApplyTabStops(const std::string& skinName)
{
    // The controls came into this window in the order they were made; Tab
    // goes through them in the skin's order. A stop the window left out is
    // passed over.
    const QStringList stops = CSkinLoader::ReadTabStops(skinName);
    if (stops.isEmpty())
        return;
    // The order is a ring through the window's top widget, and Qt leaves two
    // controls alone when the ring already leads from one to the other, even
    // round through the top: the stops are put in order between two stops
    // made last for the purpose, so that they end up in a row after every
    // other control, and the controls and pages made later come after them.
    QWidget anchor(this);
    anchor.setFocusPolicy(Qt::TabFocus);
    QWidget tail(this);
    tail.setFocusPolicy(Qt::TabFocus);
    QWidget* pPrevious = &anchor;
    QWidget* pFirst = nullptr;
    for (const QString& stop : stops) {
        auto* w = findChild<QWidget*>(stop, Qt::FindDirectChildrenOnly);
        if (!w)
            continue;
        QWidget::setTabOrder(pPrevious, w);
        pPrevious = w;
        if (!pFirst && w->isEnabled() && !w->isHidden())
            pFirst = w;
    }
    // A window of its own opens with the focus on its first stop.
    if (isWindow() && pFirst)
        pFirst->setFocus(Qt::OtherFocusReason);
}

void CUIWnd::IndexControls()
{
    m_controls.clear();
    for (QWidget* w : findChildren<QWidget*>()) {
        if (kit::OwnerWindow(w) != this)
            continue;
        const int id = kit::ControlId(w);
        if (id != 0 && !m_controls.count(id))
            m_controls[id] = w;
    }
}

bool CUIWnd::Create(QWidget* parent, int childId, bool visible)
{
    if (m_bCreated)
        return true;
    setParent(parent);
    m_nChildId = childId;
    kit::SetControlId(this, childId);
    if (!LoadSkin(!visible))
        return false;
    m_bCreated = true;
    if (OnCreate() != 0) {
        m_bCreated = false;
        return false;
    }
    setVisible(visible);
    // A window made hidden (a task card off the board's page) may never be
    // shown: its controls do not work out their style sheet rules until it is.
    if (!visible)
        kit::LeavePolishToFirstShow(this);
    return true;
}

bool CUIWnd::CreateHiddenLater(QWidget* parent, int childId)
{
    if (m_bCreated)
        return true;
    SetSkinWindowId();
    if (m_strSkinWindowName.empty() && !ResourceNameById(m_nSkinWindowId, "IDW_"))
        return false;
    setParent(parent);
    m_nChildId = childId;
    kit::SetControlId(this, childId);
    m_bCreated = true;
    m_bControlsLater = true;
    setVisible(false);
    kit::LeavePolishToFirstShow(this);
    return true;
}

void CUIWnd::MakeControlsLeft() const
{
    if (!m_bControlsLater)
        return;
    m_bControlsLater = false;
    auto* self = const_cast<CUIWnd*>(this);
    const QRect place = geometry();
    // A skin that fails leaves a window without controls.
    if (!self->LoadSkin(true) || self->OnCreate() != 0)
        return;
    self->setGeometry(place);
    if (isHidden())
        kit::LeavePolishToFirstShow(self);
}

void CUIWnd::setVisible(bool visible)
{
    if (visible)
        MakeControlsLeft();
    QWidget::setVisible(visible);
}

bool CUIWnd::CreateTopLevel(const std::string& caption)
{
    if (m_bCreated)
        return true;
    setParent(nullptr);
    setWindowFlags(Qt::Window);
    if (!caption.empty())
        setWindowTitle(kit::Q(caption));
    if (!LoadSkin(false))
        return false;
    if (const QWidget* box = FindCloseBox()) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_pFrame = new CWindowFrame(this, box->geometry().bottom() + 1 + box->y());
        m_pFrame->SetResizable(true);
    }
    m_bCreated = true;
    if (OnCreate() != 0) {
        m_bCreated = false;
        return false;
    }
    return true;
}

int CUIWnd::DoModal(QWidget* parent)
{
    if (!m_bCreated) {
        if (!CreateTopLevel(std::string()))
            return -1;
    }
    // A modal window with a close box in its skin is framed by the skin, as
    // the main window is: no frame of the window manager's, a border of its
    // own, moved by its caption strip, at its skin's size. Any other gets
    // the manager's dialog frame with a close box only.
    const Qt::WindowFlags flags = m_pFrame ? Qt::Dialog | Qt::FramelessWindowHint : kit::DialogFlags();
    if (m_pFrame)
        m_pFrame->SetResizable(false);
    // The window belongs to the caller's top-level window, never to a card
    // or an icon that a push handled in its loop may delete.
    if (QWidget* owner = kit::ModalParent(parent); owner && owner != this)
        setParent(owner, flags);
    else
        setWindowFlags(flags);
    setWindowModality(Qt::ApplicationModal);
    CenterWindow();
    m_nModalResult = IDCANCEL;
    QEventLoop loop;
    m_pModalLoop = &loop;
    show();
    kit::TestResponder* r = kit::TestResponder::Get();
    if (r && r->RealLoops())
        kit::DriveWhenRunning(this);
    else if (r)
        kit::QueueCall(this, [this, r] {
            if (m_pModalLoop && !r->HandleModal(*this))
                EndDialog(IDCANCEL);
        });
    {
        const kit::ModalScope modal;
        loop.exec(QEventLoop::DialogExec);
    }
    m_pModalLoop = nullptr;
    hide();
    return m_nModalResult;
}

void CUIWnd::EndDialog(int result)
{
    m_nModalResult = result;
    hide();
    if (m_pModalLoop)
        m_pModalLoop->quit();
}

void CUIWnd::DestroyWindow()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    OnDestroy();
    for (auto& [id, timer] : m_timers)
        timer->stop();
    emit Destroyed();
    kit::DeleteWhenNoModal(this);
}

QWidget* CUIWnd::FindCloseBox() const
{
    // A small push button in the skin's top right corner.
    for (const auto& [id, control] : m_controls) {
        if (!qobject_cast<QPushButton*>(control.data()) || control->parentWidget() != this)
            continue;
        const QRect box = control->geometry();
        if (box.top() <= 8 && m_skinSize.width() - (box.right() + 1) <= 24 && box.width() <= 50 && box.height() <= 32)
            return control;
    }
    return nullptr;
}

void CUIWnd::SetCaptionHeight(int height)
{
    if (m_pFrame)
        m_pFrame->SetCaptionHeight(height);
}

bool CUIWnd::OnSkinBox(const NotifyInfo& info)
{
    static const int kMinBox = ResourceIdByName("IDC_BTN_MIN");
    static const int kCloseBox = ResourceIdByName("IDC_BTN_CLOSE");
    if (!isWindow() || info.code != BN_CLICKED)
        return false;
    if (info.id == kMinBox) {
        showMinimized();
        return true;
    }
    if (info.id == kCloseBox) {
        // The road of the window manager's close: closeEvent, then OnClose.
        close();
        return true;
    }
    return false;
}

QWidget* CUIWnd::GetDlgItem(int id) const
{
    MakeControlsLeft();
    auto it = m_controls.find(id);
    if (it != m_controls.end() && it->second)
        return it->second;
    // Controls made in code after the skin was loaded.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (kit::ControlId(w) == id && kit::OwnerWindow(w) == this) {
            const_cast<CUIWnd*>(this)->m_controls[id] = w;
            return w;
        }
    }
    return nullptr;
}

void CUIWnd::BringOwnerUpToDate(const QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* pWnd = qobject_cast<CUIWnd*>(w)) {
            pWnd->BringUpToDate();
            return;
        }
    }
}

std::string CUIWnd::GetDlgItemText(int id) const
{
    const_cast<CUIWnd*>(this)->BringUpToDate();
    return kit::WidgetText(GetDlgItem(id));
}

void CUIWnd::SetDlgItemText(int id, const std::string& text)
{
    kit::SetWidgetText(GetDlgItem(id), text);
}

int CUIWnd::GetDlgItemInt(int id, bool* ok) const
{
    const std::string text = GetDlgItemText(id);
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    while (end && *end == ' ')
        ++end;
    const bool good = end != begin && end && *end == '\0' && errno == 0 && v >= INT32_MIN && v <= INT32_MAX;
    if (ok)
        *ok = good;
    return good ? static_cast<int>(v) : 0;
}

void CUIWnd::SetDlgItemInt(int id, int value)
{
    SetDlgItemText(id, std::to_string(value));
}

bool CUIWnd::IsDlgButtonChecked(int id) const
{
    const_cast<CUIWnd*>(this)->BringUpToDate();
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    return b && b->isChecked();
}

void CUIWnd::CheckDlgButton(int id, bool checked)
{
    QWidget* w = GetDlgItem(id);
    if (auto* r = qobject_cast<CRadioButton*>(w))
        r->SetCheck(checked);
    else if (auto* i = qobject_cast<CImageRadio*>(w))
        i->SetCheck(checked);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setChecked(checked);
}

void CUIWnd::EnableDlgItem(int id, bool enable)
{
    if (QWidget* w = GetDlgItem(id))
        w->setEnabled(enable);
}

void CUIWnd::ShowDlgItem(int id, bool show)
{
    if (QWidget* w = GetDlgItem(id))
        w->setVisible(show);
}

void CUIWnd::ShowWindow(int cmd)
{
    switch (cmd) {
    case SW_HIDE:
        hide();
        break;
    case SW_SHOWMAXIMIZED:
        isWindow() ? showMaximized() : show();
        break;
    case SW_SHOWMINIMIZED:
        isWindow() ? showMinimized() : show();
        break;
    default:
        show();
        break;
    }
}

void CUIWnd::MoveWindow(int x, int y, int width, int height, bool repaint)
{
    setGeometry(x, y, std::max(0, width), std::max(0, height));
    if (repaint)
        update();
}

void CUIWnd::MoveWindow(const CRect& rc, bool repaint)
{
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), repaint);
}

CRect CUIWnd::GetClientRect() const
{
    return CRect(0, 0, width(), height());
}

CRect CUIWnd::GetWindowRect() const
{
    return CRect(geometry());
}

void CUIWnd::CenterWindow()
{
    QRect area;
    if (parentWidget() && !isWindow())
        area = parentWidget()->rect();
    else if (parentWidget())
        area = parentWidget()->window()->geometry();
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isEmpty())
        return;
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CUIWnd::SetWindowText(const std::string& text)
{
    setWindowTitle(kit::Q(text));
}

std::string CUIWnd::GetWindowText() const
{
    return kit::ToUtf8(windowTitle());
}

void CUIWnd::SetTimer(int id, int milliseconds)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // While a post waits the timer is held, and run once after.
        connect(timer, &QTimer::timeout, this, [this, id] {
            if (!kit::HoldTimer(this, id, [this, id] {
                    if (HasTimer(id))
                        OnTimer(id);
                }))
                OnTimer(id);
        });
    }
    timer->start(std::max(0, milliseconds));
}

void CUIWnd::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end() && it->second)
        it->second->stop();
}

bool CUIWnd::HasTimer(int id) const
{
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second && it->second->isActive();
}

bool CUIWnd::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void CUIWnd::SendCommand(int id, int code)
{
    NotifyInfo info;
    info.id = id;
    info.code = code;
    SendNotify(info);
}

void CUIWnd::SendNotify(const NotifyInfo& info)
{
    auto it = m_commands.find({ info.id, info.code });
    if (it != m_commands.end()) {
        // The handler may replace the map entry; call a copy.
        auto handler = it->second;
        handler(info);
    } else if (!OnSkinBox(info)) {
        OnUnmappedCommand(info);
    }
}

void CUIWnd::OnSize(int, int, int) { }

void CUIWnd::OnPaint(QPainter&) { }

void CUIWnd::OnTimer(int) { }

void CUIWnd::DoDataExchange(CDataExchange&) { }

void CUIWnd::OnClose()
{
    DestroyWindow();
}

void CUIWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The skin's anchored controls follow first, so that OnSize finds them
    // in their new places.
    kit::LayOutAnchoredControls(this, m_skinSize);
    const int type = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    OnSize(type, width(), height());
}

void CUIWnd::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    OnPaint(painter);
    // The skin's frame: a border round a window that the manager does not
    // frame, unless it fills the screen.
    if (m_pFrame && isWindow() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        painter.setPen(QPen(QColor::fromRgb(kFrameBorderColour), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CUIWnd::closeEvent(QCloseEvent* event)
{
    if (m_pModalLoop) {
        event->ignore();
        OnCancel();
        return;
    }
    OnClose();
    event->accept();
}

void CUIWnd::keyPressEvent(QKeyEvent* event)
{
    if (m_pModalLoop) {
        if (event->key() == Qt::Key_Escape) {
            OnCancel();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            OnOK();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
