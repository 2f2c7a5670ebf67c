#pragma once
// The hourglass over the whole application while a long piece of work runs: set when the guard is
// made, taken back when it goes however the work ends. Without a graphical application (the
// headless tools and tests) it does nothing.

class TCursoreAttesa {
public:
    TCursoreAttesa();
    ~TCursoreAttesa();
    TCursoreAttesa(const TCursoreAttesa &) = delete;
    TCursoreAttesa &operator=(const TCursoreAttesa &) = delete;

private:
    bool FImpostato = false;
};
