#pragma once
// Our connection to an Access database file in place of an ADO connection with the Jet provider.
// The connection string keeps the ADO form ("Name=Value" parts joined by ";"), since that is what
// its users read and rewrite; opening maps the Jet provider onto the ODBC Access driver of
// mdbtools ("MDBTools"), which reads only. It never prompts for a login.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TConnessioneADO {
public:
    // Closed, with the connection string every such connection starts with.
    TConnessioneADO();
    ~TConnessioneADO();
    TConnessioneADO(const TConnessioneADO &) = delete;
    TConnessioneADO &operator=(const TConnessioneADO &) = delete;

    QString ConnectionString() const { return FConnectionString; }
    // Only while closed is the new string taken at the next open; an open connection keeps its file.
    void SetConnectionString(const QString &testo) { FConnectionString = testo; }
    // The parts of the string in order, as "Name=Value" texts, blanks around each part removed.
    QStringList Parti() const;
    // The value of the part of that name (any case), quotes of an empty value ('' or "") removed.
    QString ValoreParte(const QString &nome) const;

    bool LoginPrompt() const { return false; }
    bool Connected() const;
    // Raises EXError with the driver's reason when the file cannot be opened; closed afterwards.
    void Open();
    void Close();
    // The open connection, for datasets attached to it; invalid while closed.
    QSqlDatabase Database() const;

private:
    QString FNome;
    QString FConnectionString;
};

// The ADO parts the connection starts with: the Jet 4 provider over "C:\DBVellum.MDB".
QString StringaConnessioneJetPredefinita();
// The ODBC connection string for an ADO string of the Jet provider; false with the reason when the
// provider is another or no data source is named.
bool StringaODBCDaJet(const QString &ado, QString &odbc, QString &errore);
