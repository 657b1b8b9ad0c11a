/*
 * Runs the spoken announcements end to end: speech written to a WAV file, speech on threads of its
 * own, and the cases where the voice or a sound output is missing. The test responder records each
 * speech and whether it sounded, and the trace log in a temporary folder shows what was reported.
 * Voice, sound places and responder are shared by the whole process, so the tests put back what
 * they change. The search for a sound output is tried on made-up device and runtime folders, so
 * the result does not depend on the machine.
 */
#include "app/support/logs.h"
#include "app/support/speech.h"

#include "kit/testresponder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Gives each test an empty folder for its trace log and a freshly reset responder.
class Speech : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reset comes before the folder is set, so that the new folder is not lost with the old
        // state.
        ASSERT_TRUE(m_folder.isValid());
        kit::TestResponder::Get()->Reset();
        kit::TestResponder::Get()->SetExeFolder(m_folder.path().toStdString());
    }
    void TearDown() override
    {
        // No speech thread may outlive the test that started it.
        kit::TestResponder* r = kit::TestResponder::Get();
        // Waits up to 20 seconds while Qt events keep running; a plain sleep would hold up
        // anything that needs the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return r->SpeakingNow() == 0; }, 20000));
        // A test may have chosen a voice that does not exist, and the choice would carry over to
        // the next test.
        SetSpeechVoice("cmn");
        r->Reset();
    }

    std::string TraceLog() const
    {
        // Lines may still be waiting to be written, so they are flushed before the file is read.
        FlushLogs();
        // Names come sorted, so a trace file, whose name starts with the year, is taken ahead of a
        // stderr.txt in the same folder. Without a match, value(0) gives an empty name instead of
        // failing.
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
    // The header takes 44 bytes; this must hold before the fixed offsets below are read.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    std::uint32_t rate = 0;
    std::memcpy(&rate, bytes.data() + 24, 4);
    ASSERT_GT(rate, 8000u);
    // Counts 16-bit samples of one channel. At a rate of 22050, for example, more than 11025
    // samples are needed to pass the next check.
    const std::size_t samples = (bytes.size() - 44) / 2;
    EXPECT_GT(samples, rate / 2) << "less than half a second of speech";
    int peak = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        std::int16_t s = 0;
        std::memcpy(&s, bytes.data() + 44 + 2 * i, 2);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // Full scale is 32768, so a file of silence or faint noise fails here although its length is
    // right.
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
    // Waits until both speeches have sounded, not merely begun.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto s = r->Speeches();
            return s.size() == 2 && s[0].bSound && s[1].bSound;
        },
        20000));
    const auto speeches = r->Speeches();
    ASSERT_EQ(speeches.size(), 2u);
    // Either thread may speak first, so the texts are sorted before they are compared.
    std::vector<std::string> texts = { speeches[0].text, speeches[1].text };
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts,
        (std::vector<std::string> { "[合同项目] 浙A12345(08)车到达工地[滨江工地]",
            "[合同项目] 浙A12345(08)车离开厂区[一号厂区],开往[滨江工地]" }));
    // The highest number of speeches under way together; 1 shows that the second thread waited for
    // the first.
    EXPECT_EQ(r->MostAtOnce(), 1);
}

TEST_F(Speech, WithoutTheVoiceOnlyTheTraceLogHearsOfIt)
{
    SetSpeechVoice("no-such-voice");
    EXPECT_FALSE(SpeakText("[合同项目] 浙A12345(08)车到达厂区[一号厂区]"));
    EXPECT_NE(TraceLog().find("  没有安装微软语音库!\r\n"), std::string::npos) << TraceLog();
    // An attempt may be recorded or not, but the last one must not have sounded.
    EXPECT_TRUE(kit::TestResponder::Get()->Speeches().empty() || !kit::TestResponder::Get()->Speeches().back().bSound);
}

// One made-up machine: the files present in its two folders, the PulseAudio server named, and
// whether a sound output must be found.
struct PlacesCase {
    const char* what;
    std::vector<const char*> devFiles; // files made in the device folder
    std::vector<const char*> runtimeFiles; // files made in the runtime folder
    const char* pulseServer;
    bool found;
};

// The files are empty ordinary ones, so the search goes by their names. Of the ALSA devices only a
// playback one, ending in p, counts; capture and control do not.
TEST_F(Speech, ASoundOutputIsFoundWhereTheSoundLibrariesLook)
{
    const PlacesCase cases[] = {
        { "nothing at all", {}, {}, "", false },
        { "an ALSA playback device", { "pcmC0D0p", "controlC0" }, {}, "", true },
        { "ALSA capture and control only", { "pcmC0D0c", "controlC0", "timer" }, {}, "", false },
        { "a PulseAudio socket", {}, { "pulse/native" }, "", true },
        { "a PipeWire socket", {}, { "pipewire-0" }, "", true },
        { "a runtime folder without a socket", {}, { "bus", "pulse/pid" }, "", false },
        { "a PulseAudio server named", {}, {}, "tcp:localhost:4713", true },
    };
    for (const PlacesCase& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dev, runtime;
        ASSERT_TRUE(dev.isValid() && runtime.isValid());
        for (const char* f : c.devFiles)
            std::ofstream(dev.filePath(f).toStdString()) << "";
        for (const char* f : c.runtimeFiles) {
            // A name such as pulse/native needs its subfolder first, because ofstream does not
            // create folders.
            QDir(runtime.path()).mkpath(QFileInfo(runtime.filePath(f)).path());
            std::ofstream(runtime.filePath(f).toStdString()) << "";
        }
        SoundPlaces places;
        places.devFolder = dev.path().toStdString();
        places.runtimeFolder = runtime.path().toStdString();
        places.pulseServer = c.pulseServer;
        EXPECT_EQ(SoundOutputFound(places), c.found);
    }
    // A device folder that does not exist counts as no output, not as an error.
    SoundPlaces missing;
    missing.devFolder = m_folder.filePath("no-such-folder").toStdString();
    EXPECT_FALSE(SoundOutputFound(missing));
}

// Standard error's bytes written while run runs.
std::string StandardErrorOf(const std::function<void()>& run, const QString& file)
{
    // Sends out what was buffered earlier, so that it does not land in the file.
    std::fflush(stderr);
    // The descriptor itself is redirected, which also catches what C libraries write directly,
    // past the C++ streams.
    const int saved = ::dup(2);
    const int fd = ::open(file.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
    run();
    // Flushed while descriptor 2 still points at the file; after the restore the text would go to
    // the real standard error.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::ifstream in(file.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Speech, WithoutASoundOutputTheVoiceIsOffSaidOnceAndNothingOnStandardError)
{
    QTemporaryDir dev, runtime;
    ASSERT_TRUE(dev.isValid() && runtime.isValid());
    SoundPlaces places;
    places.devFolder = dev.path().toStdString();
    places.runtimeFolder = runtime.path().toStdString();
    // Both folders are empty and no server is named, so no output can be found.
    SetSoundPlaces(places);
    std::vector<bool> spoken;
    const std::string err = StandardErrorOf(
        [&] {
            // Three attempts, because one could not show that the message is given only once.
            for (int i = 0; i < 3; ++i)
                spoken.push_back(SpeakTextOnDevice("[合同项目] 浙A12345(08)车到达工地[滨江工地]"));
        },
        m_folder.filePath("stderr.txt"));
    SetSoundPlaces(SoundPlaces::OfThisMachine());
    EXPECT_EQ(spoken, (std::vector<bool> { false, false, false }));
    EXPECT_EQ(err, "");
    const std::string log = TraceLog();
    const std::string said = "没有找到声音输出设备，语音播报已关闭";
    const std::size_t first = log.find(said);
    EXPECT_NE(first, std::string::npos) << log;
    // If the text was not found at all, first + 1 wraps round to 0 and this search finds nothing
    // either, so only the check above fails.
    EXPECT_EQ(log.find(said, first + 1), std::string::npos) << "said more than once:\n" << log;
}

} // namespace
