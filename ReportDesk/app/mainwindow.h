#ifndef REPORTDESK_MAINWINDOW_H
#define REPORTDESK_MAINWINDOW_H

#include <QMainWindow>

class QAction;
class QTranslator;
class ReportWidget;

namespace reportdesk {

// The report viewer's window: the report window as its whole content, the
// menus that reach it, and the program's style sheet.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);

    ReportWidget *reportWidget() const { return widget_report; }
    // The "*.qss" sheets of ":/styles" joined in name order, colour
    // variables replaced.
    static QString styleSheetText();
    // The language code stored for both viewer programs; "en" when none.
    static QString storedLanguage();
    // Installs the translator with the stored language's file from
    // <programDir>/lang unless the language is "en". True when translations
    // were loaded; a missing file leaves the texts in English, without a message.
    static bool installLanguage(QTranslator &translator, const QString &programDir);

public slots:
    void on_actionClear_Logs_triggered();
    void updateTitle();

private:
    QAction *addMenuAction(QMenu *menu, const char *name, const char *text);

    ReportWidget *widget_report;
};

// Creates the resources of the report viewer program (style sheets, images).
void initAppResources();

} // namespace reportdesk

#endif
