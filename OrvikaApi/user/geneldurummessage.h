#ifndef KAVO_MRTI_USER_GENELDURUMMESSAGE_H
#define KAVO_MRTI_USER_GENELDURUMMESSAGE_H

#include "msg/message.h"

namespace kavo {
namespace mRti {
namespace user {

// Id 13: general status of a field unit (zone, position, weapon, ammunition,
// battery, pulse, health, hit data); sent by no program. Every setter marks
// the frame stale, so a message sent again after a change carries its new body.
class GenelDurumMessage : public msg::Message
{
public:
    GenelDurumMessage();
    explicit GenelDurumMessage(const msg::Message &message);
    GenelDurumMessage(const GenelDurumMessage &other) = default;
    GenelDurumMessage &operator=(const GenelDurumMessage &other) = default;
    ~GenelDurumMessage() override;

    std::string toString() const override;

    char getZoneID() const { return mZoneID; }
    void setZoneID(char v);
    char getKonumX() const { return mKonumX; }
    void setKonumX(char v);
    char getKonumY() const { return mKonumY; }
    void setKonumY(char v);
    char getAktifSilahTipi() const { return mAktifSilahTipi; }
    void setAktifSilahTipi(char v);
    char getAktifMermiSayisi() const { return mAktifMermiSayisi; }
    void setAktifMermiSayisi(char v);
    char getPilDurumu() const { return mPilDurumu; }
    void setPilDurumu(char v);
    char getNabizDurumu() const { return mNabizDurumu; }
    void setNabizDurumu(char v);
    char getSaglikDurumu() const { return mSaglikDurumu; }
    void setSaglikDurumu(char v);
    char getVuranKitTipi() const { return mVuranKitTipi; }
    void setVuranKitTipi(char v);
    short getVuranKitlID() const { return mVuranKitlID; }
    void setVuranKitlID(short v);
    char getVurulanPanelID() const { return mVurulanPanelID; }
    void setVurulanPanelID(char v);

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    char mZoneID = 0;
    char mKonumX = 0;
    char mKonumY = 0;
    char mAktifSilahTipi = 0;
    char mAktifMermiSayisi = 0;
    char mPilDurumu = 0;
    char mNabizDurumu = 0;
    char mSaglikDurumu = 0;
    char mVuranKitTipi = 0;
    short mVuranKitlID = 0;
    char mVurulanPanelID = 0;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
