#include "report/Fonts.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zeltra::report;

namespace {

// The face a widget's text is drawn in, as the font system resolves it.
QFontInfo faceOf(const QWidget &widget)
{
    return QFontInfo(widget.font());
}

class InterfaceFaceTest : public ::testing::Test {
protected:
    // The program's own face again, whatever a test did.
    void TearDown() override
    {
        setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
        EXPECT_TRUE(useInterfaceFace().isEmpty());
    }
};

} // namespace

// Run also where the machine's sans-serif is a typewriter face (the test
// InterfaceFaceOnAFreshMachine): the windows still get the program's face.
TEST_F(InterfaceFaceTest, EveryWindowGetsTheProgramsOwnFaceWhateverTheMachinesSansSerif)
{
    setFontFolder(QStringLiteral(ZELTRA_FONTS_DIR));
    ASSERT_TRUE(useInterfaceFace().isEmpty());
    QLabel rotulo(QStringLiteral("Insc. Est. / R.G."));
    const QFontInfo face = faceOf(rotulo);
    EXPECT_EQ(face.family(), kInterfaceFamily);
    EXPECT_FALSE(face.fixedPitch());
}

TEST_F(InterfaceFaceTest, WithoutItsFilesTheWindowsKeepAProportionalFaceAndTheUserIsToldWhatToDo)
{
    QTemporaryDir semFontes;
    setFontFolder(semFontes.path());
    const QString aviso = useInterfaceFace();
    EXPECT_EQ(aviso, QStringLiteral("As telas usam outra fonte e os documentos não poderão ser impressos: o arquivo "
                                    "de fonte \"%1/LiberationSans-Regular.ttf\" não foi encontrado ou está danificado. "
                                    "Reinstale o programa.")
                         .arg(semFontes.path()));
    QLabel rotulo(QStringLiteral("Insc. Est. / R.G."));
    EXPECT_FALSE(faceOf(rotulo).fixedPitch()) << faceOf(rotulo).family().toStdString();
}
