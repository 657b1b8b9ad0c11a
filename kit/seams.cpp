#include "kit/seams.h"

#include "kit/testresponder.h"
#include "kit/uiwnd.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>

#include <utility>
#include <vector>

namespace kit {

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type)
{
    TestResponder* r = TestResponder::Get();
    if (r && !r->RealLoops())
        return r->AnswerBox(text, caption, type);

    // Not a child of the caller: a push handled in the box's loop may
    // delete the card or icon that asked.
    QPointer<QMessageBox> box = new QMessageBox(ModalParent(parent));
    box->setWindowTitle(QString::fromUtf8(caption.c_str()));
    box->setText(QString::fromUtf8(text.c_str()));
    switch (type & 0xF0) {
    case MB_ICONERROR: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button {
        const char* text;
        int id;
        QMessageBox::ButtonRole role;
    };
    std::vector<Button> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL: buttons = {{"确定", IDOK, QMessageBox::AcceptRole}, {"取消", IDCANCEL, QMessageBox::RejectRole}}; break;
    case MB_YESNO: buttons = {{"是(&Y)", IDYES, QMessageBox::YesRole}, {"否(&N)", IDNO, QMessageBox::NoRole}}; break;
    case MB_YESNOCANCEL:
        buttons = {{"是(&Y)", IDYES, QMessageBox::YesRole}, {"否(&N)", IDNO, QMessageBox::NoRole},
                   {"取消", IDCANCEL, QMessageBox::RejectRole}};
        break;
    default: buttons = {{"确定", IDOK, QMessageBox::AcceptRole}}; break;
    }
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const Button& b : buttons)
        made.emplace_back(box->addButton(QString::fromUtf8(b.text), b.role), b.id);
    const std::size_t nDefault = (type & MB_DEFBUTTON2) && made.size() > 1 ? 1 : 0;
    box->setDefaultButton(static_cast<QPushButton*>(made[nDefault].first));
    if (buttons.back().id == IDCANCEL || buttons.size() == 1)
        box->setEscapeButton(made.back().first);
    if (r)
        DriveWhenRunning(box);
    {
        const ModalScope modal;
        box->exec();
    }
    int answer = buttons.size() == 1 ? IDOK : IDCANCEL;
    if (box) {
        for (const auto& [button, id] : made)
            if (box->clickedButton() == button)
                answer = id;
        delete box.data();
    }
    if (r)
        r->RecordBox(text, caption, type, answer);
    return answer;
}

std::unique_ptr<QPrinter> OpenDefaultPrinter()
{
    if (TestResponder* r = TestResponder::Get()) {
        if (r->PrintPdf().empty())
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(r->PrintPdf()));
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || info.printerName().isEmpty())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

namespace {

int s_nModalDepth = 0;

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> fn;
};
std::vector<Deferred>& DeferredCalls()
{
    static std::vector<Deferred> calls;
    return calls;
}

void RunDeferred()
{
    // Each call may open a modal loop of its own: the rest wait for it.
    while (s_nModalDepth == 0 && !DeferredCalls().empty()) {
        Deferred call = std::move(DeferredCalls().front());
        DeferredCalls().erase(DeferredCalls().begin());
        if (call.context)
            call.fn();
    }
}

}  // namespace

QWidget* ModalParent(QWidget* w)
{
    if (w)
        return w->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

int ModalDepth()
{
    return s_nModalDepth;
}

ModalScope::ModalScope()
{
    ++s_nModalDepth;
}

ModalScope::~ModalScope()
{
    if (--s_nModalDepth == 0 && !DeferredCalls().empty())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { RunDeferred(); });
}

void WhenNoModal(QObject* context, std::function<void()> fn)
{
    if (s_nModalDepth == 0) {
        fn();
        return;
    }
    DeferredCalls().push_back({context, std::move(fn)});
}

void DriveWhenRunning(QWidget* loop)
{
    QPointer<QWidget> guard(loop);
    QTimer::singleShot(0, loop, [guard] {
        TestResponder* r = TestResponder::Get();
        if (!guard || !r)
            return;
        TestResponder::LoopDriver driver;
        if (r->TakeLoopDriver(driver))
            driver(*guard);
        else if (auto* menu = qobject_cast<QMenu*>(guard.data()))
            menu->close();
        else if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
            dialog->reject();
        else if (auto* wnd = qobject_cast<CUIWnd*>(guard.data()))
            wnd->EndDialog(IDCANCEL);
    });
}

void DeleteWhenNoModal(QObject* object)
{
    if (!object)
        return;
    if (object->isWidgetType())
        static_cast<QWidget*>(object)->hide();
    WhenNoModal(object, [object] { object->deleteLater(); });
}

}  // namespace kit
