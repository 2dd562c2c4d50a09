/*
 * Encodes and decodes a fixed-layout status body of ten byte fields and one short field, in the
 * order writeParameters lists them. readParameters reads them back in that same order, so the two
 * must change together. One macro generates every setter; each stores the value and clears
 * mIsBufferReady. The header defaults the copy operations, which is enough because every field is
 * a plain value.
 */
#include "geneldurummessage.h"

#include "msgid.h"

namespace kavo {
namespace mRti {
namespace user {

GenelDurumMessage::GenelDurumMessage()
{
    mMsgId = GENEL_DURUM_MESSAGE;
    mName = "GenelDurumMessage";
}

GenelDurumMessage::GenelDurumMessage(const msg::Message &message) : msg::Message(message)
{
    mMsgId = GENEL_DURUM_MESSAGE;
    mName = "GenelDurumMessage";
    // Fills the status fields from the copied frame.
    readMessage();
}

GenelDurumMessage::~GenelDurumMessage() = default;

std::string GenelDurumMessage::toString() const
{
    // byte-sized fields print as signed numbers, not as characters
    return "ZoneID: " + std::to_string(int(mZoneID))
        + ", KonumX: " + std::to_string(int(mKonumX))
        + ", KonumY: " + std::to_string(int(mKonumY))
        + ", AktifSilahTipi: " + std::to_string(int(mAktifSilahTipi))
        + ", AktifMermiSayisi: " + std::to_string(int(mAktifMermiSayisi))
        + ", PilDurumu: " + std::to_string(int(mPilDurumu))
        + ", NabizDurumu: " + std::to_string(int(mNabizDurumu))
        + ", SaglikDurumu: " + std::to_string(int(mSaglikDurumu))
        + ", VuranKitTipi: " + std::to_string(int(mVuranKitTipi))
        + ", VuranKitlID: " + std::to_string(mVuranKitlID)
        + ", VurulanPanelID: " + std::to_string(int(mVurulanPanelID));
}

// Name is pasted into both the setter name and the member name, so each use needs a member m<Name>
// of the given type. For example, GENEL_DURUM_SETTER(KonumX, char) defines setKonumX(char), which
// stores into mKonumX.
#define GENEL_DURUM_SETTER(Name, Type)            \
    void GenelDurumMessage::set##Name(Type v)     \
    {                                             \
        m##Name = v;                              \
        mIsBufferReady = false;                   \
    }

GENEL_DURUM_SETTER(ZoneID, char)
GENEL_DURUM_SETTER(KonumX, char)
GENEL_DURUM_SETTER(KonumY, char)
GENEL_DURUM_SETTER(AktifSilahTipi, char)
GENEL_DURUM_SETTER(AktifMermiSayisi, char)
GENEL_DURUM_SETTER(PilDurumu, char)
GENEL_DURUM_SETTER(NabizDurumu, char)
GENEL_DURUM_SETTER(SaglikDurumu, char)
GENEL_DURUM_SETTER(VuranKitTipi, char)
GENEL_DURUM_SETTER(VuranKitlID, short)
GENEL_DURUM_SETTER(VurulanPanelID, char)
#undef GENEL_DURUM_SETTER

void GenelDurumMessage::writeParameters()
{
    mBuffer->writeByte(mZoneID);
    mBuffer->writeByte(mKonumX);
    mBuffer->writeByte(mKonumY);
    mBuffer->writeByte(mAktifSilahTipi);
    mBuffer->writeByte(mAktifMermiSayisi);
    mBuffer->writeByte(mPilDurumu);
    mBuffer->writeByte(mNabizDurumu);
    mBuffer->writeByte(mSaglikDurumu);
    mBuffer->writeByte(mVuranKitTipi);
    // The only two-byte field. It sits between the ninth and tenth byte fields, so moving it
    // shifts where VurulanPanelID lies.
    mBuffer->writeShort(mVuranKitlID);
    mBuffer->writeByte(mVurulanPanelID);
}

void GenelDurumMessage::readParameters()
{
    mZoneID = mBuffer->readByte();
    mKonumX = mBuffer->readByte();
    mKonumY = mBuffer->readByte();
    mAktifSilahTipi = mBuffer->readByte();
    mAktifMermiSayisi = mBuffer->readByte();
    mPilDurumu = mBuffer->readByte();
    mNabizDurumu = mBuffer->readByte();
    mSaglikDurumu = mBuffer->readByte();
    mVuranKitTipi = mBuffer->readByte();
    // Must be read at the same position it was written, or the last byte is taken from the wrong
    // place.
    mVuranKitlID = mBuffer->readShort();
    mVurulanPanelID = mBuffer->readByte();
}

} // namespace user
} // namespace mRti
} // namespace kavo
