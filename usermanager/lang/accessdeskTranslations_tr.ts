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
</TS>
