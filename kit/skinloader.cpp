#include "kit/skinloader.h"

#include "kit/button.h"
#include "kit/combobox.h"
#include "kit/controlutil.h"
#include "kit/edit.h"
#include "kit/listctrl.h"
#include "kit/rangectrl.h"
#include "kit/statictext.h"
#include "kit/treectrl.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <map>

namespace {
using Factory = std::function<QWidget*(QWidget*)>;

const std::map<QString, Factory>& Factories()
{
    static const std::map<QString, Factory> factories = [] {
        std::map<QString, Factory> f;
        auto add = [&f](std::initializer_list<const char*> names, Factory make) {
            for (const char* n : names)
                f[QString::fromLatin1(n)] = make;
        };
        add({"QPushButton", "CButton"}, [](QWidget* p) { return new CButton(p); });
        add({"QCheckBox", "CCheckBox"}, [](QWidget* p) { return new CCheckBox(p); });
        add({"QRadioButton", "CRadioButton"}, [](QWidget* p) { return new CRadioButton(p); });
        add({"QToolButton", "CImageRadio"}, [](QWidget* p) { return new CImageRadio(p); });
        add({"QLabel", "CStatic"}, [](QWidget* p) { return new CStatic(p); });
        add({"CWLPicture"}, [](QWidget* p) { return new CWLPicture(p); });
        add({"QLineEdit", "CEdit"}, [](QWidget* p) { return new CEdit(p); });
        add({"QPlainTextEdit", "QTextEdit", "CMultiEdit"}, [](QWidget* p) { return new CMultiEdit(p); });
        add({"QComboBox", "CComboBox"}, [](QWidget* p) { return new CComboBox(p); });
        add({"QTableWidget", "CListCtrl"}, [](QWidget* p) { return new CListCtrl(p); });
        add({"QTreeWidget", "CTreeCtrl"}, [](QWidget* p) { return new CTreeCtrl(p); });
        add({"QDateTimeEdit", "QDateEdit", "CDateTimeCtrl"}, [](QWidget* p) { return new CDateTimeCtrl(p); });
        add({"QProgressBar", "CProgressCtrl"}, [](QWidget* p) { return new CProgressCtrl(p); });
        add({"QScrollBar", "CScrollBar"}, [](QWidget* p) { return new CScrollBar(p); });
        return f;
    }();
    return factories;
}

// Applies the skin's own properties: "image" (a bitmap file of the skin).
void ApplySkinProperties(QWidget* root)
{
    QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        const QVariant image = w->property("image");
        if (!image.isValid())
            continue;
        const std::string file = image.toString().toStdString();
        if (auto* b = qobject_cast<CButton*>(w))
            b->SetBitmap(file);
        else if (auto* r = qobject_cast<CImageRadio*>(w))
            r->SetBitmap(file);
        else if (auto* p = qobject_cast<CWLPicture*>(w))
            p->SetBitmapFile(file);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setPixmap(kit::LoadImageFile(file));
    }
}
}  // namespace

CSkinLoader::CSkinLoader(QObject* parent) : QUiLoader(parent) {}

QWidget* CSkinLoader::createWidget(const QString& className, QWidget* parent, const QString& name)
{
    const auto& f = Factories();
    auto it = f.find(className);
    if (it == f.end())
        return QUiLoader::createWidget(className, parent, name);
    QWidget* w = it->second(parent);
    w->setObjectName(name);
    return w;
}

bool CSkinLoader::SkinAvailable()
{
    return QFile::exists(SkinPath("IDW_MAIN"));
}

QString CSkinLoader::SkinPath(const std::string& windowName)
{
    return QStringLiteral(":/skin/%1.ui").arg(QString::fromStdString(windowName));
}

QWidget* CSkinLoader::LoadWindow(const std::string& windowName, QWidget* parent)
{
    QFile file(SkinPath(windowName));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QWidget* form = load(&file, parent);
    if (form)
        ApplySkinProperties(form);
    return form;
}
