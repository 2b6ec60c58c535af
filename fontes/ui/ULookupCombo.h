#pragma once
// A lookup selector: a drop-down list of catalogue rows keyed by one column, whose value is
// null until it is first set. Setting a different value, or the user picking a row, counts
// as a change; a key that is not in the list (such as an empty text) is a value too. The
// selector shows the row of its value at all times, also while its rows are reloaded, and
// nothing when no row has that key: what it shows is what its value says.
#include <QComboBox>
#include <QVariant>
#include <optional>

class QStandardItemModel;

// Widens the drop-down list of a selector to its whole text (every column of a lookup list);
// the list is never narrower than the selector itself.
void AjustaLarguraLista(QComboBox* ACombo);

class TLookupCombo : public QComboBox {
    Q_OBJECT
public:
    // AColunas: the captions of the list's columns; the first shows the row's display text.
    TLookupCombo(const QStringList& AColunas, QWidget* AParent = nullptr);

    void Limpa();
    // Appends a row with its key, the texts of its columns and a value kept beside it.
    void AdicionaLinha(const QVariant& AChave, const QStringList& ATextos, const QVariant& AExtra = {});
    int Linhas() const;
    QVariant ChaveDaLinha(int ALinha) const;
    // The key of the row whose key equals the text without regard to case; invalid when none.
    QVariant ChaveSemCaso(const QString& ATexto) const;

    const std::optional<QVariant>& Valor() const { return FValor; }
    // True when the value changed (ValorAlterado was emitted).
    bool SetValor(const std::optional<QVariant>& AValor);
    // The value kept beside the row of the current key; invalid when the key is not listed.
    QVariant Extra() const;

    void showPopup() override;

signals:
    void ValorAlterado();

private:
    void MostraValor();
    QStandardItemModel* FModelo;
    std::optional<QVariant> FValor;
};
