CREATE OR REPLACE VIEW logs.tag_log_complete AS
 WITH bounds AS (
   SELECT min(tag_log.logtime) / 1000 AS lo, max(tag_log.logtime) / 1000 AS hi FROM logs.tag_log
 ), axis AS (
   SELECT generate_series(bounds.lo, bounds.hi, 1::bigint) AS sec FROM bounds
 ), tagids AS (
   SELECT DISTINCT tag_log.tag_id FROM logs.tag_log
 ), joined AS (
   SELECT axis.sec, tagids.tag_id, l.taglog_id, l.data_value,
          count(l.taglog_id) OVER (PARTITION BY tagids.tag_id ORDER BY axis.sec, l.logtime, l.taglog_id) AS run
     FROM axis CROSS JOIN tagids
     LEFT JOIN logs.tag_log l ON l.tag_id = tagids.tag_id AND l.logtime / 1000 = axis.sec
 )
 SELECT joined.sec AS logtime, joined.tag_id,
        CASE WHEN joined.taglog_id IS NOT NULL THEN joined.data_value
             ELSE first_value(joined.data_value) OVER (PARTITION BY joined.tag_id, joined.run
                                                       ORDER BY joined.sec, joined.taglog_id NULLS LAST)
        END AS data_value
   FROM joined
  ORDER BY joined.sec;
#####
ALTER TABLE logs.tag_log_complete
  OWNER TO postgres;
#####
CREATE OR REPLACE VIEW logs.tag_log_complete_ts AS
 SELECT %MSECTODATE_COMP AS logtimestamp, tag_log_complete.tag_id, tag_log_complete.data_value
   FROM logs.tag_log_complete;
#####
ALTER TABLE logs.tag_log_complete_ts
  OWNER TO postgres;
#####
CREATE OR REPLACE VIEW logs.tag_log_ts AS
 SELECT tag_log.taglog_id, tag_log.tag_id, tag_log.data_value,
    date_trunc('second', %MSECTODATE) AS logtimestamp
   FROM logs.tag_log;
