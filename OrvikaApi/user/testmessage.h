#ifndef KAVO_MRTI_USER_TESTMESSAGE_H
#define KAVO_MRTI_USER_TESTMESSAGE_H

#include "msg/message.h"

#include <string>
#include <vector>

namespace kavo {
namespace mRti {
namespace user {

// Id 11: one value and one array of every body encoding; exercises the codec,
// sent by no program. Unlike the newer messages every setter marks the frame
// stale, so a message sent again after a change carries its new body.
class TestMessage : public msg::Message
{
public:
    TestMessage();
    explicit TestMessage(const msg::Message &message);
    TestMessage(const TestMessage &other) = default;
    TestMessage &operator=(const TestMessage &other) = default;
    ~TestMessage() override;

    std::string toString() const override;

    char getByteParam() const { return mByteParam; }
    void setByteParam(char v);
    short getShortParam() const { return mShortParam; }
    void setShortParam(short v);
    int getIntParam() const { return mIntParam; }
    void setIntParam(int v);
    long long getLongParam() const { return mLongParam; }
    void setLongParam(long long v);
    float getFloatParam() const { return mFloatParam; }
    void setFloatParam(float v);
    double getDoubleParam() const { return mDoubleParam; }
    void setDoubleParam(double v);
    bool getBooleanParam() const { return mBooleanParam; }
    void setBooleanParam(bool v);
    const std::string &getStringParam() const { return mStringParam; }
    void setStringParam(const std::string &v);

    // A count setter reallocates only when the count changes; a count of 0 or
    // less leaves no array. Element accessors check the index against the
    // count: a getter out of range returns a zero value, a setter ignores it.
    short getByteArrayParamCount() const { return mByteArrayParamCount; }
    void setByteArrayParamCount(short count);
    char getByteArrayParam(int index) const;
    void setByteArrayParam(int index, char v);

    short getShortArrayParamCount() const { return mShortArrayParamCount; }
    void setShortArrayParamCount(short count);
    short getShortArrayParam(int index) const;
    void setShortArrayParam(int index, short v);

    short getIntArrayParamCount() const { return mIntArrayParamCount; }
    void setIntArrayParamCount(short count);
    int getIntArrayParam(int index) const;
    void setIntArrayParam(int index, int v);

    short getLongArrayParamCount() const { return mLongArrayParamCount; }
    void setLongArrayParamCount(short count);
    long long getLongArrayParam(int index) const;
    void setLongArrayParam(int index, long long v);

    short getFloatArrayParamCount() const { return mFloatArrayParamCount; }
    void setFloatArrayParamCount(short count);
    float getFloatArrayParam(int index) const;
    void setFloatArrayParam(int index, float v);

    short getDoubleArrayParamCount() const { return mDoubleArrayParamCount; }
    void setDoubleArrayParamCount(short count);
    double getDoubleArrayParam(int index) const;
    void setDoubleArrayParam(int index, double v);

    short getBooleanArrayParamCount() const { return mBooleanArrayParamCount; }
    void setBooleanArrayParamCount(short count);
    bool getBooleanArrayParam(int index) const;
    void setBooleanArrayParam(int index, bool v);

    short getStringArrayParamCount() const { return mStringArrayParamCount; }
    void setStringArrayParamCount(short count);
    std::string getStringArrayParam(int index) const;
    void setStringArrayParam(int index, const std::string &v);

    // True when a received array claimed more elements than the body holds;
    // that array and the ones after it are then left empty.
    bool isMalformed() const { return mMalformed; }

protected:
    void writeParameters() override;
    void readParameters() override;

private:
    char mByteParam = 0;
    short mShortParam = 0;
    int mIntParam = 0;
    long long mLongParam = 0;
    float mFloatParam = 0;
    double mDoubleParam = 0;
    bool mBooleanParam = false;
    std::string mStringParam;

    // The arrays are owned values, so a copy gets its own elements.
    std::vector<char> mByteArrayParamArray;
    short mByteArrayParamCount = 0;
    std::vector<short> mShortArrayParamArray;
    short mShortArrayParamCount = 0;
    std::vector<int> mIntArrayParamArray;
    short mIntArrayParamCount = 0;
    std::vector<long long> mLongArrayParamArray;
    short mLongArrayParamCount = 0;
    std::vector<float> mFloatArrayParamArray;
    short mFloatArrayParamCount = 0;
    std::vector<double> mDoubleArrayParamArray;
    short mDoubleArrayParamCount = 0;
    std::vector<bool> mBooleanArrayParamArray;
    short mBooleanArrayParamCount = 0;
    std::vector<std::string> mStringArrayParamArray;
    short mStringArrayParamCount = 0;

    bool mMalformed = false;
};

} // namespace user
} // namespace mRti
} // namespace kavo

#endif
