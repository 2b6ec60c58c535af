#pragma once
// A main window logged on to a catalogue file of the test, and the helpers the window tests
// share to reach its items.
#include "frame/UAmbiente.h"
#include "support/TestSupport.h"
#include "ui/UArtefatos.h"
#include "ui/UDialogos.h"
#include "ui/ULookupCombo.h"
#include "ui/UMain.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

class JanelaFixture : public testing::Test {
protected:
    JanelaFixture()
    {
        UDialogos::LimpaPedidos();
        QSettings(QStringLiteral("Halvorn S.R.L"), QStringLiteral("Brimlow")).clear();
        QSettings(QStringLiteral("Halvorn S.R.L"), QStringLiteral("Tessmar")).clear();
        SetExecutableFolder(exeDir.path());
        WriteFile(exeDir.filePath("Brimlow.ini"), ("[SESSAO]\nLogonDatabase=" + catalogo.File() + "\n").toUtf8());
    }
    ~JanelaFixture() override
    {
        main.reset();
        SetExecutableFolder({});
        UDialogos::LimpaPedidos();
    }

    TFMain& Abre()
    {
        main = std::make_unique<TFMain>();
        EXPECT_TRUE(main->FormShow());
        main->resize(1200, 800);
        main->show();
        return *main;
    }
    template <class T = QToolButton> T* Item(const char* ANome) const
    {
        T* item = main->findChild<T*>(QLatin1String(ANome));
        EXPECT_NE(item, nullptr) << ANome;
        return item;
    }
    TLookupCombo* Combo(const char* ANome) const { return Item<TLookupCombo>(ANome); }
    void Clica(const char* ANome) const { Item(ANome)->click(); }
    // Clicks a command that may start a generation, and waits for the generation's end.
    void ClicaEEspera(const char* ANome) const
    {
        Clica(ANome);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !main->Gerando(); }, 120000)) << ANome;
    }
    TFArtefatos* Visualiza(const QString& AProjeto, const QString& AVersao)
    {
        Combo("comboProjeto")->SetValor(AProjeto);
        Combo("comboVersoes")->SetValor(AVersao);
        Clica("btnVisualizarArtefatos");
        return main->FormAtivo();
    }
    // Runs a query on the test's own connection; the rows as "col1|col2|...".
    QStringList Consulta(const QString& ASql)
    {
        TCatalogueQuery q(catalogo.Session(), QStringLiteral("Consulta"), ASql);
        QStringList linhas;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (int i = 0; i < q.ColumnCount(); ++i)
                valores << q.FieldAsString(q.ColumnName(i));
            linhas << valores.join(QLatin1Char('|'));
        }
        return linhas;
    }

    QTemporaryDir exeDir;
    TTestCatalogue catalogo;
    std::unique_ptr<TFMain> main;
};
