#pragma once
// Where this build keeps what the tests read and start: the clone's resources and test data, the
// build's programs, plug-ins and packages. CMake writes the folders into one generated unit instead
// of the compile lines, so that every other unit compiles alike in any clone and the compiler cache
// built by one clone serves the next.

#include <QString>

enum TPercorsoProva {
    ppRisorse,          // resources/
    ppXResources,       // the image packages laid beside the executable
    ppGuida,            // the help pages laid beside the executable
    ppProveCrm,         // tests/crm
    ppProveReports,     // tests/reports
    ppSmtpTls,          // the SMTP double's certificates
    ppLinkProva,        // the links package with its entry points
    ppLinkVuota,        // the links package without them
    ppPelvatorProva,    // the logon plug-in of the tests
    ppPelvatorSenza,    // the same, exporting its entry under another name
    ppArchiviProva,     // the outside archives' complete connectors
    ppArchiviParziali,  // connectors lacking an entry
    ppFileStore,        // the file-store server
    ppScansione,        // the scanning process
    ppClientPilotato,   // the client driven by its pilot
    ppMemoWorker,       // the second client that sends a memo
    ppRiavvio,          // the restart program
    ppContatoriWorker,  // the second client of the counters
    ppSessioniWorker,   // the second client of the session guard
    ppProtocolliWorker, // the second client taking warehouse protocols
};

// The path, followed by `resto` as given (usually starting with "/").
QString PercorsoProva(TPercorsoProva quale, const char *resto = "");
