#pragma once

#include "devserver/DevServer.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace devserver {

class DespatchCommandServer;
class ListServer;

// The development server's manifests: the `manifest` command family and the
// `ptv` import request (module "despatch"), the per-job manifest commands
// (`job` manifestmanifest, manifestunmanifest, manifestforcesequence) with
// the server's sequencing, and the contact marks (module "latejobs"). The
// manifests' jobs are the jobs of the list port's job lists whose `manid`
// names them; every change to a job is pushed on its list.
class ManifestServer {
public:
    struct Stop {
        int sequence = 0, subsequence = 0, minutes = 0;
        QString name, address1, address2, suburb;
        int subno = 0, swindow = 0, fwindow = 0;
    };
    struct Manifest {
        int id = 0, number = 0;
        int date = 0; // job day
        QString description, note;
        int company = 0, startsub = 0, finishsub = 0, driver = 0;
        int billingdoc = 0;
        bool dontbill = false;
        QDateTime allocated;
        QString allocatedBy;
        int billDocket = 0, billDay = 0;
        QDateTime billCreated;
        QString billOptr;
        int blobid = 0; // the photographed run sheet, 0 for none
        std::vector<Stop> stops;
    };
    // A job as the manifest replies carry it.
    struct Job {
        QString list;
        int book = 0, bday = 0, manid = 0, manseq = 0;
    };

    ManifestServer(ListServer &lists, DespatchCommandServer &despatch);

    void install(DevServer &server);

    // A few manifests over the day's unallocated jobs of the manifested
    // service areas (those given), one of them allocated to driver, and a
    // closed one over the day's completed jobs with its run sheet's photo.
    void seed(const QDate &day, const QList<int> &serviceAreas, int driver);

    // The day's jobs (book, bday) that are unallocated, on no manifest and
    // of one of the areas, in list order.
    QList<std::pair<int, int>> freeJobs(const QDate &day, const QList<int> &serviceAreas) const;

    // Tests and the seed: a manifest header kept as given (id and number
    // assigned when 0); its id.
    int addManifest(Manifest m);
    const Manifest *manifest(int id) const;
    QList<int> manifestIds() const;
    // The jobs on a manifest in sequence order.
    std::vector<Job> jobsOf(int manid) const;

    // The answer to a request of `manifest` elements (tests wrap it).
    Reply handleManifest(const Request &r);

private:
    void seedClosed(const QDate &day, const QList<int> &serviceAreas);
    Reply handleJobs(const Request &r);
    Reply handlePtv(const Request &r);
    Reply handleMarks(const Request &r);

    QString record(const Manifest &m, bool withJobs) const;
    QString jobRecord(const pugi::xml_node &job) const;
    std::vector<Job> allJobs() const;
    // Job commands name a job by the day it was booked: the job's own day.
    int jobDayFor(int book, int bookedDay) const;

    // Puts the job on the manifest at the place of the job now holding
    // position (at the end for -1) and numbers the manifest's jobs 0, 1, ...
    QString place(int book, int bday, int manid, int position, int driver);
    void renumber(int manid, const std::vector<Job> &order);
    QString unplace(int book, int bday);
    void deallocateJob(int book, int bday);

    ListServer &m_lists;
    DespatchCommandServer &m_despatch;
    std::map<int, Manifest> m_manifests;
    int m_nextId = 101;
    int m_nextNumber = 5001;
    int m_nextDocket = 880001;
};

}
