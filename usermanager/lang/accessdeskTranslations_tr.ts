<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>accessdesk::AccessRightsMode</name>
    <message>
        <source>AccessRights</source>
        <translation>Erişim Hakları</translation>
    </message>
</context>
<context>
    <name>accessdesk::AccessRightsWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Access Right</source>
        <translation>Erişim Hakkı</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>Kullanıcı Yöneticisi</translation>
    </message>
    <message>
        <source>Cannot update userdata ! </source>
        <translation>Kullanıcı verisi güncellenemedi ! </translation>
    </message>
</context>
<context>
    <name>accessdesk::AddToGroupDialog</name>
    <message>
        <source>Dialog</source>
        <translation>Pencere</translation>
    </message>
    <message>
        <source>Select groups for user</source>
        <translation>Kullanıcı için grup seçin</translation>
    </message>
</context>
<context>
    <name>accessdesk::AddUserDialog</name>
    <message>
        <source>Add Users</source>
        <translation>Kullanıcı Ekle</translation>
    </message>
    <message>
        <source>Select users for group</source>
        <translation>Grup için kullanıcı seçin</translation>
    </message>
</context>
<context>
    <name>accessdesk::AlarmSelectDialog</name>
    <message>
        <source>Alarm Subscriptions</source>
        <translation>Alarm Abonelikleri</translation>
    </message>
    <message>
        <source>Add  &gt;</source>
        <translation>Ekle  &gt;</translation>
    </message>
    <message>
        <source>&lt; Remove</source>
        <translation>&lt; Çıkar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Alarm Name</source>
        <translation>Alarm Adı</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Açıklama</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Sınıf</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>Kullanıcı Yöneticisi</translation>
    </message>
    <message>
        <source>Cannot update userdata ! </source>
        <translation>Kullanıcı verisi güncellenemedi ! </translation>
    </message>
</context>
<context>
    <name>accessdesk::DatabaseSettingsDialog</name>
    <message>
        <source>Database</source>
        <translation>Veritabanı</translation>
    </message>
    <message>
        <source>SQLite DB Name</source>
        <translation>SQLite Veritabanı Adı</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>PgSQL</source>
        <translation>PgSQL</translation>
    </message>
    <message>
        <source>Server Settings</source>
        <translation>Sunucu Ayarları</translation>
    </message>
    <message>
        <source>ServerAdress</source>
        <translation>Sunucu Adresi</translation>
    </message>
    <message>
        <source>localhost</source>
        <translation>localhost</translation>
    </message>
    <message>
        <source>Database User Name</source>
        <translation>Veritabanı Kullanıcı Adı</translation>
    </message>
    <message>
        <source>postgres</source>
        <translation>postgres</translation>
    </message>
    <message>
        <source>Database User Password</source>
        <translation>Veritabanı Kullanıcı Şifresi</translation>
    </message>
    <message>
        <source>Database Port</source>
        <translation>Veritabanı Portu</translation>
    </message>
    <message>
        <source>Test Connection</source>
        <translation>Bağlantıyı Dene</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Hata !</translation>
    </message>
    <message>
        <source>Ok..</source>
        <translation>Tamam..</translation>
    </message>
    <message>
        <source>Open DB File</source>
        <translation>Veritabanı Dosyası Aç</translation>
    </message>
    <message>
        <source>DB Files (*.db)</source>
        <translation>Veritabanı Dosyaları (*.db)</translation>
    </message>
</context>
<context>
    <name>accessdesk::Editor</name>
    <message>
        <source>Edit</source>
        <translation>Düzen</translation>
    </message>
    <message>
        <source>New User</source>
        <translation>Yeni Kullanıcı</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Bağlandı</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>Kullanıcı Yöneticisi</translation>
    </message>
    <message>
        <source>Userdata table: &quot;users&quot; does nor exist in the database! </source>
        <translation>Kullanıcı tablosu: &quot;users&quot; veritabanında yok! </translation>
    </message>
</context>
<context>
    <name>accessdesk::GroupsMode</name>
    <message>
        <source>Groups</source>
        <translation>Gruplar</translation>
    </message>
</context>
<context>
    <name>accessdesk::GroupsWidget</name>
    <message>
        <source>Id</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Group Name</source>
        <translation>Grup Adı</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Group Name:</source>
        <translation>Grup Adı:</translation>
    </message>
    <message>
        <source>Add User</source>
        <translation>Kullanıcı Ekle</translation>
    </message>
    <message>
        <source>Remove Users</source>
        <translation>Kullanıcıları Çıkar</translation>
    </message>
    <message>
        <source>Members</source>
        <translation>Üyeler</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Değişiklikleri Kaydet</translation>
    </message>
    <message>
        <source>Group Access Rights</source>
        <translation>Grup Erişim Hakları</translation>
    </message>
    <message>
        <source>Users</source>
        <translation>Kullanıcılar</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>Kullanıcı Yöneticisi</translation>
    </message>
    <message>
        <source>Cannot update userdata ! </source>
        <translation>Kullanıcı verisi güncellenemedi ! </translation>
    </message>
</context>
<context>
    <name>accessdesk::MainWindow</name>
    <message>
        <source>MainWindow</source>
        <translation>Ana Pencere</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Aç</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>%1- %2</source>
        <translation>%1- %2</translation>
    </message>
</context>
<context>
    <name>accessdesk::MenuManager</name>
    <message>
        <source>File</source>
        <translation>Dosya</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>English</source>
        <translation>İngilizce</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkçe</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>Kullanıcı Yöneticisi</translation>
    </message>
    <message>
        <source>Language update will take effect after restart</source>
        <translation>Dil değişikliği yeniden başlatmadan sonra geçerli olacak</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt; %2&lt;br&gt;Edits the users, user groups and access-right names of a project database.&lt;br&gt;Part of the Halvoren supervisory control suite.</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; %2&lt;br&gt;Bir proje veritabanının kullanıcılarını, kullanıcı gruplarını ve erişim hakkı adlarını düzenler.&lt;br&gt;Halvoren denetim ve veri toplama takımının parçasıdır.</translation>
    </message>
</context>
<context>
    <name>accessdesk::ModeManager</name>
    <message>
        <source>Switch to &lt;b&gt;%1&lt;/b&gt; mode</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; moduna geç</translation>
    </message>
</context>
<context>
    <name>accessdesk::NewUserDialog</name>
    <message>
        <source>New User</source>
        <translation>Yeni Kullanıcı</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Kullanıcı Adı</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Soyad</translation>
    </message>
    <message>
        <source>Privilege Level</source>
        <translation>Yetki Seviyesi</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Password(Confirm)</source>
        <translation>Şifre(Tekrar)</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-posta</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>Telefon Numarası</translation>
    </message>
</context>
<context>
    <name>accessdesk::PwdChangeDialog</name>
    <message>
        <source>Change Password</source>
        <translation>Şifre Değiştir</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation>Şifre Tekrar</translation>
    </message>
    <message>
        <source>Default :  &quot;%1&quot;</source>
        <translation>Varsayılan :  &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>accessdesk::RightsBoxes</name>
    <message>
        <source>Id</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Access Right</source>
        <translation>Erişim Hakkı</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Ters Çevir</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tümü</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Hiçbiri</translation>
    </message>
</context>
<context>
    <name>accessdesk::SubscriptionTreeView</name>
    <message>
        <source>Select All</source>
        <translation>Tümünü Seç</translation>
    </message>
</context>
<context>
    <name>accessdesk::UserEditMode</name>
    <message>
        <source>Users</source>
        <translation>Kullanıcılar</translation>
    </message>
</context>
<context>
    <name>accessdesk::UserEditWidget</name>
    <message>
        <source>Disconnected</source>
        <translation>Bağlantı Yok</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Süz</translation>
    </message>
    <message>
        <source>UserData</source>
        <translation>Kullanıcı Verisi</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Değişiklikleri Kaydet</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Genel</translation>
    </message>
    <message>
        <source>User Access Rights</source>
        <translation>Kullanıcı Erişim Hakları</translation>
    </message>
    <message>
        <source>Member of Groups</source>
        <translation>Üye Olunan Gruplar</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Kullanıcı</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Etkin</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Surname</source>
        <translation>Soyad</translation>
    </message>
    <message>
        <source>Authorization</source>
        <translation>Yetkilendirme</translation>
    </message>
    <message>
        <source>Privilege Level</source>
        <translation>Yetki Seviyesi</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>Şifre Değiştir</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Diğer</translation>
    </message>
    <message>
        <source>Phone Number</source>
        <translation>Telefon Numarası</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-posta</translation>
    </message>
    <message>
        <source>Subscriptions</source>
        <translation>Abonelikler</translation>
    </message>
    <message>
        <source>Select Subscribed Alarms</source>
        <translation>Abone Olunan Alarmları Seç</translation>
    </message>
    <message>
        <source>Send Alarm Notifications via email</source>
        <translation>Alarm bildirimlerini e-posta ile gönder</translation>
    </message>
    <message>
        <source>Special Roles</source>
        <translation>Özel Roller</translation>
    </message>
    <message>
        <source>Can Access Reports</source>
        <translation>Raporlara Erişebilir</translation>
    </message>
    <message>
        <source>Guest (Only has view permissions on acessable pages)</source>
        <translation>Misafir (Erişebildiği sayfaları yalnızca görüntüler)</translation>
    </message>
    <message>
        <source>Administrator(Has read/write permissions on all pages)</source>
        <translation>Yönetici(Tüm sayfalarda okuma/yazma izni vardır)</translation>
    </message>
    <message>
        <source>Allowed Project No:</source>
        <translation>İzin Verilen Proje No:</translation>
    </message>
    <message>
        <source>Add To Group</source>
        <translation>Gruba Ekle</translation>
    </message>
    <message>
        <source>Remove From Group</source>
        <translation>Gruptan Çıkar</translation>
    </message>
    <message>
        <source>User Manager</source>
        <translation>Kullanıcı Yöneticisi</translation>
    </message>
    <message>
        <source>Userdata updated</source>
        <translation>Kullanıcı verisi güncellendi</translation>
    </message>
    <message>
        <source>Cannot update userdata ! </source>
        <translation>Kullanıcı verisi güncellenemedi ! </translation>
    </message>
    <message>
        <source>This username is not available!</source>
        <translation>Bu kullanıcı adı kullanılamaz!</translation>
    </message>
</context>
</TS>
