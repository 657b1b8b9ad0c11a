#include "app/support/logs.h"
#include "app/support/speech.h"

#include "kit/testresponder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

class Speech : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
    }
    void TearDown() override
    {
        // No speech thread may outlive the test that started it.
        kit::TestResponder* r = kit::TestResponder::Get();
        EXPECT_TRUE(QTest::qWaitFor([&] { return r->SpeakingNow() == 0; }, 20000));
        SetSpeechVoice("cmn");
        r->Reset();
    }

    std::string TraceLog() const
    {
        FlushLogs();
        const QString name = QDir(m_folder.path()).entryList({ "*.txt" }).value(0);
        std::ifstream in(m_folder.filePath(name).toStdString());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QTemporaryDir m_folder;
};

TEST_F(Speech, AnnouncementToAWavFileIsNotSilent)
{
    const std::string path = m_folder.filePath("announcement.wav").toStdString();
    ASSERT_TRUE(SpeakTextToWav("[合同项目] 浙A12345(08)车到达工地[滨江工地]", path));

    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    std::uint32_t rate = 0;
    std::memcpy(&rate, bytes.data() + 24, 4);
    ASSERT_GT(rate, 8000u);
    const std::size_t samples = (bytes.size() - 44) / 2;
    EXPECT_GT(samples, rate / 2) << "less than half a second of speech";
    int peak = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        std::int16_t s = 0;
        std::memcpy(&s, bytes.data() + 44 + 2 * i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(peak, 3000);
}

TEST_F(Speech, EachAnnouncementOnItsOwnThreadNeverTwoAtOnce)
{
    kit::TestResponder* r = kit::TestResponder::Get();
    std::string text = "[合同项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]";
    StartSpeakThread(text);
    // The caller's text may change at once; the thread speaks its own copy.
    text = "[合同项目] 浙A12345(08)车到达工地[滨江工地]";
    StartSpeakThread(text);
    text.clear();
    StartSpeakThread(text); // nothing to say: no thread
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto s = r->Speeches();
            return s.size() == 2 && s[0].bSound && s[1].bSound;
        },
        20000));
    const auto speeches = r->Speeches();
    ASSERT_EQ(speeches.size(), 2u);
    std::vector<std::string> texts = { speeches[0].text, speeches[1].text };
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
        (std::vector<std::string> { "[合同项目] 浙A12345(08)车到达工地[滨江工地]",
            "[合同项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]" }));
    EXPECT_EQ(r->MostAtOnce(), 1);
}

TEST_F(Speech, WithoutTheVoiceOnlyTheTraceLogHearsOfIt)
{
    SetSpeechVoice("no-such-voice");
    EXPECT_FALSE(SpeakText("[合同项目] 浙A12345(08)车到达厂区[一号厂区]"));
    EXPECT_NE(TraceLog().find("  没有安装微软语音库!\r\n"), std::string::npos) << TraceLog();
    EXPECT_TRUE(kit::TestResponder::Get()->Speeches().empty() || !kit::TestResponder::Get()->Speeches().back().bSound);
}

} // namespace
