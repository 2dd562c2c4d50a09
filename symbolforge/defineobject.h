#ifndef SYMBOLFORGE_DEFINEOBJECT_H
#define SYMBOLFORGE_DEFINEOBJECT_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QSize>
#include <QString>

#include <memory>

class ImageData;
class QDialogButtonBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QSplitter;
class QToolButton;
class ScadaComponentData;

namespace symbolforge {

class ImagePreview;

// Defines one component: name, category, default size and ordered images.
// Works on its own copies of the image records and frees them, so neither the
// record it was filled from nor the one newObject() hands out shares them.
class DefineObject : public QDialog
{
    Q_OBJECT
public:
    explicit DefineObject(QWidget *parent = nullptr);
    // The record is copied; it need not outlive the dialog.
    explicit DefineObject(ScadaComponentData *data, QWidget *parent = nullptr);
    ~DefineObject() override;

    // A record owning copies of the images, or null while the definition is incomplete.
    std::unique_ptr<ScadaComponentData> newObject() const;

    // Appends the image files in order; files that cannot be read add no row
    // and are named in one warning.
    void addImageFiles(const QStringList &files);

private slots:
    void on_lineEdit_name_textChanged(const QString &text);
    void on_lineEdit_category_textChanged(const QString &text);
    void on_toolButton_imageSelect_clicked();
    void on_listWidget_images_clicked(const QModelIndex &index);
    void on_spinBox_width_valueChanged(int value);
    void on_spinBox_height_valueChanged(int value);
    void on_pushButton_firstImSize_clicked();
    void on_pushButton_up_clicked();
    void on_pushButton_down_clicked();
    void on_pushButton_delete_clicked();
    void on_buttonBox_accepted();

private:
    void buildForm();
    void addRow(const QIcon &icon, int index);
    void updateValid();
    void moveCurrent(int step);
    void renumber();

    QLineEdit *m_name = nullptr;
    QLineEdit *m_category = nullptr;
    QSpinBox *m_width = nullptr;
    QSpinBox *m_height = nullptr;
    QListWidget *m_list = nullptr;
    QGraphicsView *m_view = nullptr;
    QSplitter *m_imageSplitter = nullptr;
    QDialogButtonBox *m_buttons = nullptr;

    QList<ImageData *> m_images; // owned, in row order
    QSize m_defaultSize{100, 100};
    QString m_uid;
    bool m_valid = false;

    QGraphicsScene *m_scene = nullptr;
    // stays valid when its image leaves the list
    std::unique_ptr<ImagePreview> m_preview;
};

} // namespace symbolforge

#endif // SYMBOLFORGE_DEFINEOBJECT_H
