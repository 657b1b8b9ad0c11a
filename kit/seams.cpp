#include "kit/seams.h"

#include "kit/messagebox.h"
#include "kit/testresponder.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

#include <vector>

namespace kit {

int MessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type)
{
    if (TestResponder* r = TestResponder::Get())
        return r->AnswerBox(text, caption, type);

    CMessageBox box(parent, text, caption, type);
    {
        const ModalScope modal;
        box.exec();
    }
    return box.Answer();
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

}  // namespace kit
