<?xml version='1.0' encoding='utf-8'?>
<TS version="2.1" language="tr_TR">
<context>
    <name>QIdentityProxyModel</name>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Acknowledger</source>
        <translation>Onaylayan</translation>
    </message>
    <message>
        <source>Ack Message</source>
        <translation>Onay Mesajı</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>İstasyon</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Sınıf</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Açıklama</translation>
    </message>
    <message>
        <source>Data Value</source>
        <translation>Veri Değeri</translation>
    </message>
    <message>
        <source>Tag Name</source>
        <translation>Etiket Adı</translation>
    </message>
    <message>
        <source>Event Time</source>
        <translation>Olay Zamanı</translation>
    </message>
    <message>
        <source>ALARM IDLE</source>
        <translation>ALARM BOŞTA</translation>
    </message>
    <message>
        <source>ALARM ACKNOWLEDGED</source>
        <translation>ALARM ONAYLANDI</translation>
    </message>
    <message>
        <source>ALARM TRIGGERED</source>
        <translation>ALARM TETİKLENDİ</translation>
    </message>
</context>
<context>
    <name>station::AckAlarmDialog</name>
    <message>
        <source>Acknowledge the alarm</source>
        <translation>Alarmı onayla</translation>
    </message>
    <message>
        <source>Do you really want to acknowledge this alarm?</source>
        <translation>Bu alarmı gerçekten onaylamak istiyor musunuz?</translation>
    </message>
    <message>
        <source>Add a Message</source>
        <translation>Mesaj Ekle</translation>
    </message>
</context>
<context>
    <name>station::ActiveAlarmsWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Station</source>
        <translation>İstasyon</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Class</source>
        <translation>Sınıf</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Ad</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Açıklama</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Durum</translation>
    </message>
    <message>
        <source>Tag Name</source>
        <translation>Etiket Adı</translation>
    </message>
    <message>
        <source>Event Time</source>
        <translation>Olay Zamanı</translation>
    </message>
    <message>
        <source>Export to Html</source>
        <translation>Html olarak dışa aktar</translation>
    </message>
    <message>
        <source>Export to Xml</source>
        <translation>Xml olarak dışa aktar</translation>
    </message>
    <message>
        <source>Export to Excel</source>
        <translation>Excel olarak dışa aktar</translation>
    </message>
    <message>
        <source>Export to CSV</source>
        <translation>CSV olarak dışa aktar</translation>
    </message>
    <message>
        <source>Disable Alarm Sound</source>
        <translation>Alarm Sesini Kapat</translation>
    </message>
    <message>
        <source>Acknowledge the alarm</source>
        <translation>Alarmı onayla</translation>
    </message>
    <message>
        <source>Open station page</source>
        <translation>İstasyon sayfasını aç</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Dosyayı Kaydet</translation>
    </message>
    <message>
        <source>CSV File (*.csv)</source>
        <translation>CSV Dosyası (*.csv)</translation>
    </message>
    <message>
        <source>XLSX File (*.xlsx)</source>
        <translation>XLSX Dosyası (*.xlsx)</translation>
    </message>
    <message>
        <source>XML File (*.xml)</source>
        <translation>XML Dosyası (*.xml)</translation>
    </message>
    <message>
        <source>HTML File (*.html)</source>
        <translation>HTML Dosyası (*.html)</translation>
    </message>
</context>
<context>
    <name>station::AlarmMonitor</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>station::CloseDialog</name>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Station View</source>
        <translation>İstasyon Görünümü</translation>
    </message>
    <message>
        <source>Would you like to exit client?</source>
        <translation>İstemciden çıkmak istiyor musunuz?</translation>
    </message>
</context>
<context>
    <name>station::Comm</name>
    <message>
        <source>Alarms</source>
        <translation>Alarmlar</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Raporlar</translation>
    </message>
    <message>
        <source>Webview</source>
        <translation>Web Görünümü</translation>
    </message>
</context>
<context>
    <name>station::ConnectionLostDialog</name>
    <message>
        <source>Connection Lost</source>
        <translation>Bağlantı Koptu</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>İletişim Kutusu</translation>
    </message>
</context>
<context>
    <name>station::CoreApp</name>
    <message>
        <source>Project information 
 not found ! : 
 %1</source>
        <translation>Proje bilgisi 
 bulunamadı ! : 
 %1</translation>
    </message>
</context>
<context>
    <name>station::DisableOverlay</name>
    <message>
        <source>Connection Lost</source>
        <translation>Bağlantı Koptu</translation>
    </message>
</context>
<context>
    <name>station::MainWindow</name>
    <message>
        <source>Username</source>
        <translation>Kullanıcı Adı</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Şifre</translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>Sunucu Adresi</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>Giriş Yap</translation>
    </message>
    <message>
        <source>Remember User</source>
        <translation>Kullanıcıyı Hatırla</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Uygulama</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Araçlar</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Pencere</translation>
    </message>
    <message>
        <source>Scale To ..</source>
        <translation>Ölçekle ..</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Yardım</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Çıkış</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkçe</translation>
    </message>
    <message>
        <source>English</source>
        <translation>İngilizce</translation>
    </message>
    <message>
        <source>Draw ConnectionFault Overlay</source>
        <translation>Bağlantı Hatası Katmanını Çiz</translation>
    </message>
    <message>
        <source>Cache Current Page</source>
        <translation>Geçerli Sayfayı Önbelleğe Al</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Raporlar</translation>
    </message>
    <message>
        <source>DebugWin</source>
        <translation>Hata Ayıklama Penceresi</translation>
    </message>
    <message>
        <source>Ctrl+Shift+D</source>
        <translation>Ctrl+Shift+D</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Tam Ekran</translation>
    </message>
    <message>
        <source>Show Page Selector</source>
        <translation>Sayfa Seçiciyi Göster</translation>
    </message>
    <message>
        <source>Detach Current Page</source>
        <translation>Geçerli Sayfayı Ayır</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Genişlik</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Yükseklik</translation>
    </message>
    <message>
        <source>Split Alarms Upside Down</source>
        <translation>Alarmları Alta Böl</translation>
    </message>
    <message>
        <source>Split Alarms Side by Side</source>
        <translation>Alarmları Yana Böl</translation>
    </message>
    <message>
        <source>Remove Splits</source>
        <translation>Bölmeleri Kaldır</translation>
    </message>
    <message>
        <source>About Zentriplex Client</source>
        <translation>Zentriplex İstemci Hakkında</translation>
    </message>
    <message>
        <source>Halvoren Scada Operator Ekrani %1</source>
        <translation>Halvoren Scada Operatör Ekranı %1</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Nesne</translation>
    </message>
    <message>
        <source>Halvoren SCADA Server</source>
        <translation>Halvoren SCADA Sunucusu</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Bağlanıyor...</translation>
    </message>
    <message>
        <source>The server does not response !</source>
        <translation>Sunucu yanıt vermiyor !</translation>
    </message>
    <message>
        <source>Connection lost. Trying to reconnect.. </source>
        <translation>Bağlantı koptu. Yeniden bağlanılıyor.. </translation>
    </message>
    <message>
        <source>Connecting server %1 on port %2</source>
        <translation>%1 sunucusuna %2 portundan bağlanılıyor</translation>
    </message>
    <message>
        <source>Secure Connection Established</source>
        <translation>Güvenli Bağlantı Kuruldu</translation>
    </message>
    <message>
        <source>Connection Accepted . Authenticating...</source>
        <translation>Bağlantı Kabul Edildi . Kimlik doğrulanıyor...</translation>
    </message>
    <message>
        <source>Authenticated ...</source>
        <translation>Kimlik Doğrulandı ...</translation>
    </message>
    <message>
        <source>Login Error, check your username and password !</source>
        <translation>Giriş Hatası, kullanıcı adınızı ve şifrenizi kontrol edin !</translation>
    </message>
    <message>
        <source>Requesting project data from server...</source>
        <translation>Sunucudan proje verisi isteniyor...</translation>
    </message>
    <message>
        <source>Please wait, loading SCADA project...</source>
        <translation>Lütfen bekleyin, SCADA projesi yükleniyor...</translation>
    </message>
    <message>
        <source>here</source>
        <translation>buradan</translation>
    </message>
    <message>
        <source>Client message api version is incompatible!&lt;br&gt; Download current version from&lt;br&gt;</source>
        <translation>İstemci mesaj api sürümü uyumsuz!&lt;br&gt; Güncel sürümü indirin:&lt;br&gt;</translation>
    </message>
    <message>
        <source>Zentriplex Client</source>
        <translation>Zentriplex İstemci</translation>
    </message>
    <message>
        <source>Zentriplex Client %1</source>
        <translation>Zentriplex İstemci %1</translation>
    </message>
    <message>
        <source>stationview, the operator station of the Halvoren SCADA suite.</source>
        <translation>stationview, Halvoren SCADA paketinin operatör istasyonu.</translation>
    </message>
    <message>
        <source>Report Desk</source>
        <translation>Report Desk</translation>
    </message>
    <message>
        <source>Language update will take effect after restart</source>
        <translation>Dil değişikliği yeniden başlatmadan sonra geçerli olacak</translation>
    </message>
</context>
</TS>