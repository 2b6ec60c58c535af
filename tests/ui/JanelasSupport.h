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
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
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
        QSqlQuery q(catalogo.Session().Database());
        EXPECT_TRUE(q.exec(ASql)) << ASql.toStdString();
        QStringList linhas;
        while (q.next()) {
            QStringList valores;
            for (int i = 0; i < q.record().count(); ++i)
                valores << q.value(i).toString();
            linhas << valores.join(QLatin1Char('|'));
        }
        return linhas;
    }

    QTemporaryDir exeDir;
    TTestCatalogue catalogo;
    std::unique_ptr<TFMain> main;
};
