/*
 * Opens message boxes and the default printer, and keeps work that must not run under a modal loop
 * until such loops are over. An installed TestResponder takes the place of the user and the
 * printer. ModalScope counts running loops in s_nModalDepth; WhenNoModal queues calls while that
 * count is above zero, and the end of the outermost scope posts RunDeferred to the event loop to
 * work the queue off.
 */
#include "kit/seams.h"

#include "kit/heldcalls.h"
#include "kit/messagebox.h"
#include "kit/testresponder.h"
#include "kit/uiwnd.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <vector>

namespace kit {

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type)
{
    TestResponder* r = TestResponder::Get();
    if (r && !r->RealLoops())
        return r->AnswerBox(text, caption, type);

    // Not a child of the caller: a push handled in the box's loop may
    // delete the card or icon that asked.
    QPointer<CMessageBox> box = new CMessageBox(ModalParent(parent), text, caption, type);
    // Must be queued before exec, which does not return until the box has been ended.
    if (r)
        DriveWhenRunning(box);
    {
        const ModalScope modal;
        box->exec();
    }
    // The answer if the box was destroyed during its own loop, when the QPointer is null and there
    // is nothing left to ask.
    int answer = (type & 0xF) == MB_OK ? IDOK : IDCANCEL;
    if (box) {
        answer = box->Answer();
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
        // Taken out of the queue before it runs, because the call may itself queue more and so
        // move the vector's storage.
        Deferred call = std::move(DeferredCalls().front());
        DeferredCalls().erase(DeferredCalls().begin());
        if (call.context)
            call.fn();
    }
}

} // namespace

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
    // Posted rather than run here, so the code that opened the loop can finish with its objects
    // first. A scope that ends inside another leaves the depth above zero and posts nothing.
    if (--s_nModalDepth == 0 && !DeferredCalls().empty())
        QTimer::singleShot(0, QCoreApplication::instance(), [] { RunDeferred(); });
}

void WhenNoModal(QObject* context, std::function<void()> fn)
{
    if (s_nModalDepth == 0) {
        fn();
        return;
    }
    DeferredCalls().push_back({ context, std::move(fn) });
}

void DriveWhenRunning(QWidget* loop)
{
    QPointer<QWidget> guard(loop);
    // The test's hand, like the user's, waits while a post waits.
    QueueCall(loop, [guard] {
        TestResponder* r = TestResponder::Get();
        if (!guard || !r)
            return;
        TestResponder::LoopDriver driver;
        // Without a driver from the test the loop is ended, as otherwise nobody would answer it
        // and exec would keep waiting.
        if (r->TakeLoopDriver(driver))
            driver(*guard);
        else
            EndLoop(*guard);
    });
}

void EndLoop(QWidget& loop)
{
    if (auto* menu = qobject_cast<QMenu*>(&loop))
        menu->close();
    else if (auto* dialog = qobject_cast<QDialog*>(&loop))
        dialog->reject();
    else if (auto* wnd = qobject_cast<CUIWnd*>(&loop))
        wnd->EndDialog(IDCANCEL);
}

void DeleteWhenNoModal(QObject* object)
{
    if (!object)
        return;
    if (object->isWidgetType())
        static_cast<QWidget*>(object)->hide();
    // The object is its own context: if its parent deletes it while the call waits, the call is
    // dropped and the dead pointer is not touched.
    WhenNoModal(object, [object] { object->deleteLater(); });
}

} // namespace kit
