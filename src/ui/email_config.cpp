#include "ui/email_config.h"

TXMessageEmailMapiConfigFactory &MessageEmailConfig()
{
    static TXMessageEmailMapiConfigFactory config;
    return config;
}
