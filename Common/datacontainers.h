/*
 * Plain value records shared by the programs: user, group and right records for access control,
 * and the records that describe a page, each item on it and the project's display settings. Each
 * item kind has its own load record. The fields every kind shares sit in a RootScadaData reached
 * through that record's rootData pointer, and its itemType says which load record goes with it.
 * ImageData is only forward-declared, so records can hold image pointers without its definition.
 * UserData_t is declared as a metatype so it can travel in a QVariant.
 */
#ifndef DATACONTAINERS_H
#define DATACONTAINERS_H

#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// A forward declaration is enough because imageFileList stores only pointers.
class ImageData;

// Special role bits of UserData_t::specialRoles.
enum UserSpecialRole : int {
    // The role values are distinct powers of two, so several can be ORed into one specialRoles
    // mask; for example 1 | 2 = 3 marks a user with both the reports and the admin role.
    USER_ROLE_REPORTS = 1,
    USER_ROLE_ADMIN = 2,
    USER_ROLE_GUEST = 4 // a guest never writes tags
};

// One user. Numbers start at 0: the record crosses threads in queued signals.
struct UserData_t
{
    int user_id = 0;
    int privilegelevel = 0;
    bool active = false;
    QString firstname;
    QString lastname;
    QString username;
    QString password; // SHA-1 digest as 40 hex digits; never logged
    QString phonenumber;
    QString email;
    qint64 create_date = 0; // seconds since the epoch
    qint64 rights = 0;
    qint64 rights2 = 0;
    qint64 groups = 0;  // group g (1..64) is bit g-1
    qint64 groups2 = 0; // group g (65..128) is bit g-65
    int project = 0;
    bool mailNotifications = false;
    qint32 specialRoles = 0;
};

// One user group and the rights it gives its members.
struct GroupInfo
{
    int id = 0;
    QString groupname;
    qint64 rights = 0;
    qint64 rights2 = 0;
};

// One access right.
struct RightInfo
{
    int id = 0;
    QString rightname;
};

// ---- Page records: a page and its items as read from and written to a page
// file. Each load record points to its placement record without owning it: the
// page item built from the record keeps using the placement.


enum ScadaItemType {
    // The values are fixed explicitly. ITEM_UNDEFINED is what RootScadaData::itemType holds until
    // a reader sets the item's kind.
    ITEM_UNDEFINED = 0,
    ITEM_SCADAOBJECT = 1,
    ITEM_TEXT = 2,
    ITEM_SCHEDULER = 3,
    ITEM_SCADAITEMGROUP = 4,
    ITEM_RTCHART = 5,
    ITEM_DBQTEXT = 6,
    ITEM_TABLE = 7,
    ITEM_TEST = 8
};

enum PageType {
    ScadaTab = 0,
    ScadaDialog = 1,
    ScadaPageLink = 2
};

enum ScaleType {
    NoScale = 0,
    ScaleToVisible = 1,
    ScaleToWidth = 2,
    ScaleToHeight = 3
};

// Position, size, stacking, rotation, flip and group data that every page item has whatever its
// kind. zVal and groupZVal are kept apart, so an item can carry a stacking value of its own and
// one for its group.
struct RootScadaData
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int zVal = 0;
    int groupZVal = 0;
    int rotation = 0;
    bool hFlipped = false;
    bool vFlipped = false;
    quint64 groupId = 0;
    QString name;
    ScadaItemType itemType = ITEM_UNDEFINED;
};

struct ScadaObjectLoadData_t
{
    // rootData starts as null, so the record must be given its placement before the item built
    // from it reads position or size.
    RootScadaData *rootData = nullptr;
    int rtuId = 0;
    int registerAddr = 0;
    int type = 0;
    int uid = 0;
    float m = 0;
    float a = 0;
    float value = 0;
    // -1: no tag bound (0 is a valid tag id)
    int tagID_image = -1;
    int tagID_label = -1;
    int tagID_posx = -1;
    int tagID_posy = -1;
    int tagID_width = -1;
    int tagID_height = -1;
    int tagID_rotAng = -1;
    int tagID_txtColor = -1;
    int tagID_maskColor = -1;
    int tagID_maskOpac = -1;
    int tagID_cusProp1 = -1;
    int tagID_cusProp2 = -1;
    int tagID_cusProp3 = -1;
    int tagID_cusProp4 = -1;
    int tagID_cusProp5 = -1;
    int tagID_cusProp6 = -1;
    int tagID_cusProp7 = -1;
    int tagID_eventTarget = -1;
    int eventType = 0;
    int eventAction = 0;
    int lofx = 0;
    int lofy = 0;
    // The default label format prints the value with three decimals; for example 12.34567 shows as
    // "12.346".
    QString labelText = QStringLiteral("%.3f");
    QString labelStyleSheet = QStringLiteral("font: 22px \"Arial\";");
    int userConst1 = 0;
    int userConst2 = 0;
    QString category;
    QString macro;
    QString tooltip;
    bool weblinkActive = false;
    QString weblink;
    bool limitsActive = false;
    float lowLimit = 0;
    float highLimit = 0;
    QList<ImageData *> imageFileList; // not owned
    QString componentUid;
};

struct TextItemLoadData_t
{
    RootScadaData *rootData = nullptr;
    QString itemText;
    QString txtColor;
    QString bgColor;
    QString svgElement;
    // A default-constructed Qt::Alignment has no flags set.
    Qt::Alignment textAlign = Qt::Alignment();
    int txtPixelSize = 0;
    QString family;
    bool isBold = false;
    bool isItalic = false;
    bool isUnderlined = false;
    bool drawPaper = false;
};

struct ScheduleItemLoadData_t
{
    RootScadaData *rootData = nullptr;
    QList<int> scheduleTags;
};

struct ChartLineData
{
    // The default of -1 matches the "no tag bound" value used by the object load record's tag ids.
    int tagId = -1;
    QString lineColor;
    int lineStyle = 0;
};

struct RealTimeChartItemLoadData_t
{
    RootScadaData *rootData = nullptr;
    QList<ChartLineData> chartTags;
    QString bgColor;
    QString txtColor;
    bool showLegend = false;
    bool followLastVal = false;
    bool rescaleValAxis = false;
    int showLastSeconds = 0;
    int upperLimit = 0;
    int lowerLimit = 0;
};

struct DbQueryTextItemLoadData_t
{
    RootScadaData *rootData = nullptr;
    QString bgColor;
    QString txtColor;
    QString labelText;
    QString labelStyleSheet;
    int lofx = 0;
    int lofy = 0;
    int txtPixelSize = 0;
    bool showLegend = false;
    bool followLastVal = false;
    bool rescaleValAxis = false;
    int showLastSeconds = 0;
    int reportUnit = 0;
    int reportType = 0;
    int timeFactor = 0;
    int updateInterval = 0;
    // -1 here too means no tag, since a tag id of 0 is valid.
    int reportTag = -1;
};

struct TableColumnData
{
    QList<int> colsizes;
    QStringList colnames;
};

struct TableRowData
{
    QList<int> rowsizes;
    QStringList rownames;
};

struct TableItemLoadData_t
{
    RootScadaData *rootData = nullptr;
    QList<QStringList> tableData;
    TableColumnData columnData;
    TableRowData rowData;
};

struct ScrollingText
{
    ScrollingText() = default;
    // This constructor builds an entry in one expression. The defaulted constructor keeps the type
    // default-constructible, which QList needs.
    ScrollingText(int id, const QString &text) : tagId(id), scrollText(text) {}

    int tagId = 0;
    QString scrollText;
};

struct SceneLoadData_t
{
    SceneLoadData_t() = default;

    int itemCount = 0;
    QString pageName;
    QString fileName;
    QString relativePath;
    // pageID and pageOrder stay -1 until a page file supplies them.
    int pageID = -1;
    int pageOrder = -1;
    QSize pageGeometry;
    QString bgImage;
    QString pageIcon;
    PageType pageType = ScadaTab;
    bool customPageSize = false;
    bool addScrollingText = false;
    // The page's access rights are held as two 64-bit masks, the same split the user record uses
    // for rights and rights2.
    qint64 rights = 0;
    qint64 rights2 = 0;
    ScaleType scaleToWindow = NoScale;
    QList<ScrollingText> scrollingTextList;
};

struct ProjectDisplayData_t
{
    QString bgColor;
    QString itemColor;
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    bool showBlockNo = false;
    bool showTagNames = false;
    bool showBlockName = false;
};

// Only UserData_t is declared here. AlarmLog is declared in its own header, and runtime
// registration under a name happens in registerRecordMetaTypes.
Q_DECLARE_METATYPE(UserData_t)

#endif
