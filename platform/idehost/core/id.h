#ifndef CORE_ID_H
#define CORE_ID_H

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace Core {

// A name interned once per process; compared by its number. The mode-type
// id 70 (the edit mode's type) is registered before any other.
class Id
{
public:
    Id() = default;
    Id(const char *name);
    explicit Id(const QByteArray &name);

    static Id fromString(const QString &name);
    static Id fromName(const QByteArray &name);
    // The id with this number, or an invalid id when none was registered.
    static Id fromUniqueIdentifier(int uid);

    QByteArray name() const;
    QString toString() const;
    int uniqueIdentifier() const { return m_id; }
    bool isValid() const { return m_id != 0; }

    bool operator==(Id other) const { return m_id == other.m_id; }
    bool operator!=(Id other) const { return m_id != other.m_id; }
    bool operator<(Id other) const { return m_id < other.m_id; }
    bool operator==(const char *name) const;
    bool operator!=(const char *name) const { return !operator==(name); }

private:
    int m_id = 0;
};

inline uint qHash(Id id, uint seed = 0)
{
    return ::qHash(id.uniqueIdentifier(), seed);
}

namespace Constants {
// The edit mode's type, the one mode type the page editor asks for.
constexpr int MODE_EDIT_TYPE_UID = 70;
constexpr char MODE_EDIT_TYPE[] = "Brastonique.ModeType.Edit";
constexpr char MODE_EDIT[] = "Edit";
constexpr char MODE_BROWSE[] = "Browse";
constexpr char C_GLOBAL[] = "Global Context";
constexpr char M_MENUBAR[] = "Brastonique.MenuBar";
constexpr char M_FILE[] = "Brastonique.Menu.File";
constexpr char M_EDIT[] = "Brastonique.Menu.Edit";
constexpr char M_HELP[] = "Brastonique.Menu.Help";
constexpr char G_DEFAULT[] = "Brastonique.Group.Default";
constexpr char NEW[] = "Brastonique.New";
constexpr char OPEN[] = "Brastonique.Open";
constexpr char OPEN_PROJECT[] = "Brastonique.OpenProject";
constexpr char CLOSE_PROJECT[] = "Brastonique.CloseProject";
constexpr char SAVE[] = "Brastonique.Save";
constexpr char SAVEAS[] = "Brastonique.SaveAs";
constexpr char CLOSE[] = "Brastonique.Close";
constexpr char EXIT[] = "Brastonique.Exit";
constexpr char UNDO[] = "Brastonique.Undo";
constexpr char REDO[] = "Brastonique.Redo";
constexpr char CUT[] = "Brastonique.Cut";
constexpr char COPY[] = "Brastonique.Copy";
constexpr char PASTE[] = "Brastonique.Paste";
constexpr char SELECTALL[] = "Brastonique.SelectAll";
constexpr char PRINTPREVIEW[] = "Brastonique.PrintPreview";
constexpr char ABOUT[] = "Brastonique.About";
} // namespace Constants

} // namespace Core

Q_DECLARE_METATYPE(Core::Id)

#endif
