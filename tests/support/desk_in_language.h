#pragma once

#include "app/desk_language.h"

#include <QCoreApplication>
#include <QTranslator>

// The desk's language for one test: installed when made, every translator
// removed again when it goes, so that the next test starts in Thai.
struct DeskInLanguage {
    explicit DeskInLanguage(const QString& language)
        : loaded(DeskLanguage::install(*QCoreApplication::instance(), language))
    {
    }
    ~DeskInLanguage()
    {
        for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    DeskInLanguage(const DeskInLanguage&) = delete;
    DeskInLanguage& operator=(const DeskInLanguage&) = delete;

    const bool loaded;
};
