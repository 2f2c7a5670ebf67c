#pragma once
// The facade through which code would reach a web or mobile host. On the desktop every answer is
// false and every operation does nothing; callers ask `IsWeb` to choose their desktop path.

#include <QString>

#include <functional>
#include <memory>

class TXWebAppInstance {
public:
    virtual ~TXWebAppInstance() = default;

    virtual bool IsWeb() const { return false; }
    virtual bool IsMobile() const { return false; }
    virtual bool UseStandardDialogs() const { return false; }
    virtual void SetUseStandardDialogs(bool) {}
    virtual void Create() {}
    virtual void Start() {}
    virtual void DownloadFile(const QString &localFileName, const QString &remoteFileName, const QString &mimeType)
    {
        Q_UNUSED(localFileName);
        Q_UNUSED(remoteFileName);
        Q_UNUSED(mimeType);
    }
    virtual void UploadFile() {}
    virtual void UploadFile(const QString &serverDirectory) { Q_UNUSED(serverDirectory); }
    virtual void PrintPdf(const QString &fileName) { Q_UNUSED(fileName); }
    virtual void PreviewPdf(const QString &fileName) { Q_UNUSED(fileName); }
    virtual void AllowExecute(const QString &fileName) { Q_UNUSED(fileName); }

    void DownloadFile(const QString &localFileName) { DownloadFile(localFileName, QString(), QString()); }
    void DownloadFile(const QString &localFileName, const QString &remoteFileName)
    {
        DownloadFile(localFileName, remoteFileName, QString());
    }
};

// The class the one instance is made from; the program sets it at start (the desktop facade
// when nobody does). Only before the first `WebAppInstance` call has it any effect.
using TXWebAppInstanceClass = std::function<std::unique_ptr<TXWebAppInstance>()>;
void ImpostaClasseWebAppInstance(TXWebAppInstanceClass classe);

// The one instance, created on first use under a lock: any thread may ask.
TXWebAppInstance &WebAppInstance();
