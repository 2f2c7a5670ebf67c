#pragma once
// File modes that hold for the test as for any user. Root passes over them (the capabilities
// CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH and CAP_FOWNER): while an object of this class lives,
// the calling thread, and the threads it starts meanwhile, work without those capabilities in
// effect, so a file of mode 0444 cannot be written and one of mode 000 cannot be read. The
// capabilities stay permitted and are taken back at the end. Without root this changes nothing.

class RispettaPermessiFile {
public:
    RispettaPermessiFile();
    ~RispettaPermessiFile();
    RispettaPermessiFile(const RispettaPermessiFile &) = delete;
    RispettaPermessiFile &operator=(const RispettaPermessiFile &) = delete;

private:
    unsigned FTolte = 0;  // the effective capabilities this object took away
};
