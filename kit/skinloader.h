#pragma once

// Loads skin windows (Qt Designer files under :/skin in the program's
// resources) and makes the kit's controls for the class names they use.

#include <QUiLoader>

#include <string>

class CSkinLoader : public QUiLoader {
    Q_OBJECT
public:
    explicit CSkinLoader(QObject* parent = nullptr);
    QWidget* createWidget(const QString& className, QWidget* parent = nullptr, const QString& name = QString()) override;

    // Whether the skin is in the program's resources (the start-up check).
    static bool SkinAvailable();
    // The resource path of a skin window by its IDW_ name.
    static QString SkinPath(const std::string& windowName);
    // Loads a skin window; null when it is missing or broken.
    QWidget* LoadWindow(const std::string& windowName, QWidget* parent);
};
