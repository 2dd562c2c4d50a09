<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>symbolforge::MainWindow</name>
    <message>
        <source>Component Manager</source>
        <translation>Bileşen Yöneticisi</translation>
    </message>
    <message>
        <source>Component Manager Ver %1</source>
        <translation>Bileşen Yöneticisi Sürüm %1</translation>
    </message>
    <message>
        <source>ComponentsFolder</source>
        <translation>Bileşen Klasörü</translation>
    </message>
    <message>
        <source>New Component</source>
        <translation>Yeni Bileşen</translation>
    </message>
    <message>
        <source>Delete Component</source>
        <translation>Bileşeni Sil</translation>
    </message>
    <message>
        <source>filter component name...</source>
        <translation>bileşen adını süz...</translation>
    </message>
    <message>
        <source>Component Name</source>
        <translation>Bileşen Adı</translation>
    </message>
    <message>
        <source>Component Category</source>
        <translation>Bileşen Kategorisi</translation>
    </message>
    <message>
        <source>Component UID</source>
        <translation>Bileşen UID</translation>
    </message>
    <message>
        <source>Edit Component</source>
        <translation>Bileşeni Düzenle</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Klasör Aç</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Dosyayı Kaydet</translation>
    </message>
    <message>
        <source>Components (*.comx)</source>
        <translation>Bileşenler (*.comx)</translation>
    </message>
    <message>
        <source>Existing component name</source>
        <translation>Var olan bileşen adı</translation>
    </message>
    <message>
        <source>This component name exists, would you like to overwrite the existing component</source>
        <translation>Bu bileşen adı zaten var, var olan bileşenin üzerine yazmak ister misiniz</translation>
    </message>
    <message>
        <source>Remove Component</source>
        <translation>Bileşeni Kaldır</translation>
    </message>
    <message>
        <source>The component will be deleted permanently. Would you like you continue?</source>
        <translation>Bileşen kalıcı olarak silinecek. Devam etmek ister misiniz?</translation>
    </message>
    <message>
        <source>The component could not be written to %1.</source>
        <translation>Bileşen %1 dosyasına yazılamadı.</translation>
    </message>
    <message>
        <source>The component file %1 could not be removed.</source>
        <translation>%1 bileşen dosyası silinemedi.</translation>
    </message>
</context>
<context>
    <name>symbolforge::DefineObject</name>
    <message>
        <source>Component Definition</source>
        <translation>Bileşen Tanımı</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Özellikler</translation>
    </message>
    <message>
        <source>Component Name</source>
        <translation>Bileşen Adı</translation>
    </message>
    <message>
        <source>Component Category</source>
        <translation>Bileşen Kategorisi</translation>
    </message>
    <message>
        <source>Default Width</source>
        <translation>Varsayılan Genişlik</translation>
    </message>
    <message>
        <source>Default Height</source>
        <translation>Varsayılan Yükseklik</translation>
    </message>
    <message>
        <source>Use First Image's Size</source>
        <translation>İlk Resmin Boyutunu Kullan</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Resimler</translation>
    </message>
    <message>
        <source>Add New Image : </source>
        <translation>Yeni Resim Ekle : </translation>
    </message>
    <message>
        <source>Index : %1</source>
        <translation>Sıra : %1</translation>
    </message>
    <message>
        <source>Select image files</source>
        <translation>Resim dosyalarını seçin</translation>
    </message>
    <message>
        <source>Images (*.png *.gif *.jpg *.svg)</source>
        <translation>Resimler (*.png *.gif *.jpg *.svg)</translation>
    </message>
    <message>
        <source>These image files cannot be read and were not added:
%1</source>
        <translation>Bu resim dosyaları okunamadı ve eklenmedi:
%1</translation>
    </message>
</context>
</TS>
