#ifndef SYMBOLFORGE_MAINWINDOW_H
#define SYMBOLFORGE_MAINWINDOW_H

#include <QMainWindow>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStringList>

#include <memory>

class QFileSystemModel;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListView;
class QWidget;
class ScadaComponentData;

namespace symbolforge {

class FileNameSortFilterProxyModel;
class ImagePreview;

// Lists the component files of one folder, previews the chosen one and
// creates, edits and deletes component files.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // arguments: the whole command line, program path first.
    explicit MainWindow(const QStringList &arguments, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The file name a component is proposed under: its ASCII letters and digits.
    static QString proposedFileName(const QString &componentName);

private slots:
    void on_toolButton_path_clicked();
    void on_lineEdit_filter_textChanged(const QString &text);
    void on_lineEdit_compDir_textChanged(const QString &text);
    void on_pushButton_newComp_clicked();
    void on_pushButton_edit_clicked();
    void on_pushButton_delete_clicked();
    void componentSelected(const QModelIndex &current, const QModelIndex &previous);

private:
    void buildForm();
    void setComponentDir(const QString &dir);
    void showComponent(ScadaComponentData *data);
    bool write(ScadaComponentData *data, const QString &fileName, bool assignUid);

    QLineEdit *m_compDir = nullptr;
    QLineEdit *m_filter = nullptr;
    QListView *m_list = nullptr;
    QWidget *m_compProp = nullptr;
    QGraphicsView *m_view = nullptr;
    QLineEdit *m_compName = nullptr;
    QLineEdit *m_compCat = nullptr;
    QLabel *m_compUid = nullptr;

    QFileSystemModel *m_fsModel = nullptr;
    FileNameSortFilterProxyModel *m_proxy = nullptr;
    QPersistentModelIndex m_selected; // in the file system model
    QGraphicsScene *m_scene = nullptr;
    // outlives the record it was shown from
    std::unique_ptr<ImagePreview> m_preview;
};

} // namespace symbolforge

#endif // SYMBOLFORGE_MAINWINDOW_H
