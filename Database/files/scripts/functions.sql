-- Stored functions of the log schema. Sent as one script on every upgrade
-- check, so every definition replaces the one of an older program.

SET client_min_messages = warning;

-- Older one-argument forms of the aggregation entry points.
DROP FUNCTION IF EXISTS logs.gen_agrhour(bigint);
DROP FUNCTION IF EXISTS logs.gen_agrminute(bigint);

-- ---------------------------------------------------------------------------
-- Median aggregate (default schema of the connection)

-- Older servers took array_append over anyelement; since PostgreSQL 14 it takes
-- anycompatible, so the aggregate is declared over that family.
DROP AGGREGATE IF EXISTS median(anyelement);
DROP AGGREGATE IF EXISTS median(anycompatible);

CREATE OR REPLACE FUNCTION _final_median(anycompatiblearray)
  RETURNS double precision AS
$$
  SELECT percentile_cont(0.5) WITHIN GROUP (ORDER BY v::double precision)
    FROM unnest($1) AS v
   WHERE v IS NOT NULL;
$$ LANGUAGE sql IMMUTABLE;

CREATE AGGREGATE median(anycompatible) (
  SFUNC = array_append,
  STYPE = anycompatiblearray,
  FINALFUNC = _final_median,
  INITCOND = '{}'
);

-- ---------------------------------------------------------------------------
-- Day tables of the tag log. Each row goes to the table of its UTC day; the
-- name is formatted from the UTC date so that name and check always describe
-- the same day, whatever the session's zone.

CREATE OR REPLACE FUNCTION logs.taglog_partition_function()
  RETURNS trigger AS
$$
DECLARE
  day_ms bigint := 86400000;
  day_start bigint;
  tname text;
BEGIN
  -- floor division, so a row before 1970 still meets its day's check
  day_start := NEW.logtime - (((NEW.logtime % day_ms) + day_ms) % day_ms);
  tname := 'tag_log_' || to_char(to_timestamp(day_start / 1000) AT TIME ZONE 'UTC', 'YYYY-MM-DD');

  IF to_regclass(format('logs.%I', tname)) IS NULL THEN
    -- Two sessions may start the same day at once: the loser finds the table
    -- made by the winner and inserts into it.
    BEGIN
      EXECUTE format('CREATE TABLE IF NOT EXISTS logs.%I ('
                     ' PRIMARY KEY (taglog_id),'
                     ' CHECK (logtime >= %s AND logtime < %s)'
                     ') INHERITS (logs.tag_log)',
                     tname, day_start, day_start + day_ms);
      EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON logs.%I USING btree (logtime, tag_id)',
                     tname || '_indx1', tname);
      -- one tag's rows over a time span (trends) without scanning the day
      EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON logs.%I USING btree (tag_id, logtime)',
                     tname || '_indx2', tname);
    EXCEPTION WHEN duplicate_table OR unique_violation OR duplicate_object THEN
      NULL;
    END;
    -- a role that may not hand tables to postgres keeps them itself
    BEGIN
      EXECUTE format('ALTER TABLE logs.%I OWNER TO postgres', tname);
      EXECUTE format('GRANT ALL ON TABLE logs.%I TO postgres', tname);
    EXCEPTION WHEN insufficient_privilege OR undefined_object THEN
      NULL;
    END;
  END IF;

  EXECUTE format('INSERT INTO logs.%I SELECT ($1).*', tname) USING NEW;
  RETURN NULL;
END;
$$ LANGUAGE plpgsql;

-- ---------------------------------------------------------------------------
-- Value lookups

CREATE OR REPLACE FUNCTION logs.tag_value_at(tagid integer, timeat bigint)
  RETURNS double precision AS
$$
  SELECT data_value FROM logs.tag_log
   WHERE tag_id = tagid AND logtime <= timeat
   ORDER BY logtime DESC, taglog_id DESC
   LIMIT 1;
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION logs.tag_value_at_lower(tagid integer, timeat bigint)
  RETURNS double precision AS
$$
  SELECT data_value FROM logs.tag_log
   WHERE tag_id = tagid AND logtime <= timeat AND data_value IS NOT NULL
   ORDER BY logtime DESC, taglog_id DESC
   LIMIT 1;
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION logs.tag_value_at_upper(tagid integer, timeat bigint)
  RETURNS double precision AS
$$
  SELECT data_value FROM logs.tag_log
   WHERE tag_id = tagid AND logtime >= timeat AND data_value IS NOT NULL
   ORDER BY logtime ASC, taglog_id ASC
   LIMIT 1;
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION logs.tag_value_at_nearest(tagid integer, timeat bigint)
  RETURNS double precision AS
$$
DECLARE
  t1 bigint := 0;
  v1 double precision;
  t2 bigint := 0;
  v2 double precision;
BEGIN
  SELECT logtime, data_value INTO t1, v1 FROM logs.tag_log
   WHERE tag_id = tagid AND logtime <= timeat AND data_value IS NOT NULL
   ORDER BY logtime DESC, taglog_id DESC LIMIT 1;
  IF NOT FOUND THEN
    t1 := 0;
  END IF;
  SELECT logtime, data_value INTO t2, v2 FROM logs.tag_log
   WHERE tag_id = tagid AND logtime >= timeat AND data_value IS NOT NULL
   ORDER BY logtime ASC, taglog_id ASC LIMIT 1;
  IF NOT FOUND THEN
    t2 := 0;
  END IF;
  IF v1 IS NULL THEN
    RETURN v2;
  END IF;
  IF v2 IS NULL THEN
    RETURN v1;
  END IF;
  IF abs(t1 - timeat) > abs(t2 - timeat) THEN
    RETURN v2;
  END IF;
  RETURN v1;
END;
$$ LANGUAGE plpgsql STABLE;

-- ---------------------------------------------------------------------------
-- Averages

CREATE OR REPLACE FUNCTION logs.tag_average(tagid integer, starttime bigint, endtime bigint)
  RETURNS double precision AS
$$
  SELECT avg(data_value) FROM logs.tag_log
   WHERE tag_id = tagid AND logtime > starttime AND logtime < endtime
     AND data_value IS NOT NULL;
$$ LANGUAGE sql STABLE;

-- Periods start at the first value's whole hour; one row per period [t, t + P).
-- No temporary table: the series and the per-tag averages are joined in one
-- statement and must not share state.
CREATE OR REPLACE FUNCTION logs.tag_average_periodical(tagid integer, starttime bigint, endtime bigint,
                                                       minuteperiod integer)
  RETURNS TABLE(timeval timestamp with time zone, val double precision) AS
$$
DECLARE
  first_t bigint;
  last_t bigint;
  p bigint := minuteperiod::bigint * 60000;
  n bigint;
BEGIN
  IF minuteperiod IS NULL OR minuteperiod <= 0 THEN
    RETURN;
  END IF;
  SELECT min(logtime) INTO first_t FROM logs.tag_log WHERE tag_id = tagid AND logtime >= starttime;
  SELECT max(logtime) INTO last_t FROM logs.tag_log WHERE tag_id = tagid AND logtime <= endtime;
  IF first_t IS NULL OR last_t IS NULL THEN
    RETURN;
  END IF;
  first_t := first_t - first_t % 3600000;
  n := greatest(1, (last_t - first_t + p - 1) / p);
  RETURN QUERY
    SELECT date_trunc('minute', to_timestamp(s.t / 1000)),
           (SELECT avg(l.data_value) FROM logs.tag_log l
             WHERE l.tag_id = tagid AND l.logtime >= s.t AND l.logtime < s.t + p
               AND l.data_value IS NOT NULL)
      FROM generate_series(0::bigint, n - 1) AS k(i),
           LATERAL (SELECT first_t + k.i * p AS t) s
     ORDER BY s.t;
END;
$$ LANGUAGE plpgsql STABLE;

CREATE OR REPLACE FUNCTION logs.tag_average_timeseries(starttime bigint, endtime bigint, minuteperiod integer)
  RETURNS TABLE(timeval timestamp with time zone) AS
$$
DECLARE
  first_t bigint;
  last_t bigint;
  p bigint := minuteperiod::bigint * 60000;
  n bigint;
BEGIN
  IF minuteperiod IS NULL OR minuteperiod <= 0 THEN
    RETURN;
  END IF;
  SELECT min(logtime) INTO first_t FROM logs.tag_log WHERE logtime >= starttime;
  SELECT max(logtime) INTO last_t FROM logs.tag_log WHERE logtime <= endtime;
  IF first_t IS NULL OR last_t IS NULL THEN
    RETURN;
  END IF;
  first_t := first_t - first_t % 3600000;
  n := greatest(1, (last_t - first_t + p - 1) / p);
  RETURN QUERY
    SELECT date_trunc('minute', to_timestamp((first_t + k.i * p) / 1000))
      FROM generate_series(0::bigint, n - 1) AS k(i)
     ORDER BY k.i;
END;
$$ LANGUAGE plpgsql STABLE;

-- ---------------------------------------------------------------------------
-- Differences

CREATE OR REPLACE FUNCTION logs.tag_difference(tagid integer, starttime bigint, endtime bigint)
  RETURNS double precision AS
$$
DECLARE
  lt bigint; lv double precision; lfound boolean;
  ut bigint; uv double precision; ufound boolean;
  st bigint; sv double precision;
  et bigint; ev double precision;
BEGIN
  -- end value: the lower neighbour, or the upper one when strictly nearer;
  -- nothing without a lower neighbour
  SELECT logtime, data_value INTO lt, lv FROM logs.tag_log
   WHERE tag_id = tagid AND logtime <= endtime AND data_value IS NOT NULL
   ORDER BY logtime DESC, taglog_id DESC LIMIT 1;
  lfound := FOUND;
  IF NOT lfound THEN
    RETURN NULL;
  END IF;
  SELECT logtime, data_value INTO ut, uv FROM logs.tag_log
   WHERE tag_id = tagid AND logtime >= endtime AND data_value IS NOT NULL
   ORDER BY logtime ASC, taglog_id ASC LIMIT 1;
  ufound := FOUND;
  IF ufound AND abs(ut - endtime) < abs(lt - endtime) THEN
    et := ut; ev := uv;
  ELSE
    et := lt; ev := lv;
  END IF;

  -- start value: whichever neighbour exists, the upper one when strictly nearer
  SELECT logtime, data_value INTO lt, lv FROM logs.tag_log
   WHERE tag_id = tagid AND logtime <= starttime AND data_value IS NOT NULL
   ORDER BY logtime DESC, taglog_id DESC LIMIT 1;
  lfound := FOUND;
  SELECT logtime, data_value INTO ut, uv FROM logs.tag_log
   WHERE tag_id = tagid AND logtime >= starttime AND data_value IS NOT NULL
   ORDER BY logtime ASC, taglog_id ASC LIMIT 1;
  ufound := FOUND;
  IF lfound AND ufound THEN
    IF abs(ut - starttime) < abs(lt - starttime) THEN
      st := ut; sv := uv;
    ELSE
      st := lt; sv := lv;
    END IF;
  ELSIF lfound THEN
    st := lt; sv := lv;
  ELSIF ufound THEN
    st := ut; sv := uv;
  ELSE
    RETURN NULL;
  END IF;

  IF st > et THEN
    RETURN NULL;
  END IF;
  RETURN ev - sv;
END;
$$ LANGUAGE plpgsql STABLE;

CREATE OR REPLACE FUNCTION logs.tag_difference_periodical(tagid integer, starttime bigint, endtime bigint,
                                                          minuteperiod integer)
  RETURNS TABLE(recordtime timestamp with time zone, recordval double precision,
                prevrecordtime timestamp with time zone, prevrecordval double precision,
                difval double precision, state text) AS
$$
DECLARE
  first_t bigint;
  last_t bigint;
  p bigint := minuteperiod::bigint * 60000;
  n bigint;
BEGIN
  IF minuteperiod IS NULL OR minuteperiod <= 0 THEN
    RETURN;
  END IF;
  SELECT min(logtime) INTO first_t FROM logs.tag_log WHERE logtime >= starttime;
  SELECT max(logtime) INTO last_t FROM logs.tag_log WHERE logtime <= endtime;
  IF first_t IS NULL OR last_t IS NULL THEN
    RETURN;
  END IF;
  n := greatest(1, (last_t - first_t + p - 1) / p);
  RETURN QUERY
    SELECT to_timestamp((s.t + p) / 1000),
           logs.tag_value_at(tagid, s.t + p),
           to_timestamp(s.t / 1000),
           logs.tag_value_at(tagid, s.t),
           d.v,
           CASE WHEN d.v IS NULL THEN 'dscnt' ELSE 'cnt' END
      FROM generate_series(0::bigint, n - 1) AS k(i),
           LATERAL (SELECT first_t + k.i * p AS t) s,
           LATERAL (SELECT logs.tag_difference(tagid, s.t, s.t + p) AS v) d
     ORDER BY s.t;
END;
$$ LANGUAGE plpgsql STABLE;

-- ---------------------------------------------------------------------------
-- Aggregation levels. Each call rewrites the row of the period that contains
-- the call's time (or, at a period boundary, the period that just ended) from
-- the values before the call's time.

CREATE OR REPLACE FUNCTION logs.gen_agrminute(starttime bigint, ismanual boolean DEFAULT false)
  RETURNS void AS
$$
DECLARE
  x bigint := starttime - starttime % 60000;
BEGIN
  IF x = starttime THEN
    x := x - 60000;
  END IF;
  DELETE FROM logs.tag_log_agrmin WHERE logtime = x;
  INSERT INTO logs.tag_log_agrmin (tag_id, data_avg, data_sum, data_max, data_min, data_median, logtime, samplecount)
  SELECT tag_id, avg(data_value), sum(data_value), max(data_value), min(data_value),
         percentile_cont(0.5) WITHIN GROUP (ORDER BY data_value), x, count(data_value)
    FROM logs.tag_log
   WHERE logtime >= x AND logtime < starttime
   GROUP BY tag_id
   ORDER BY tag_id;

  IF ismanual THEN
    IF starttime % 3600000 = 0 THEN
      PERFORM logs.gen_agrhour(starttime, true);
    END IF;
  ELSE
    PERFORM logs.gen_agrhour(starttime);
  END IF;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.gen_agrhour(starttime bigint, ismanual boolean DEFAULT false)
  RETURNS void AS
$$
DECLARE
  x bigint := starttime - starttime % 3600000;
  at_ts timestamp with time zone := to_timestamp(starttime / 1000.0);
BEGIN
  IF x = starttime THEN
    x := x - 3600000;
  END IF;
  DELETE FROM logs.tag_log_agrhour WHERE logtime = x;
  -- one plan per call, so the day tables outside the hour are left out
  EXECUTE
    'INSERT INTO logs.tag_log_agrhour (tag_id, data_avg, data_sum, data_max, data_min, data_median, logtime, '
    '                                  logdate, samplecount) '
    'SELECT tag_id, avg(data_value), sum(data_value), max(data_value), min(data_value), '
    '       percentile_cont(0.5) WITHIN GROUP (ORDER BY data_value), $1, '
    '       to_timestamp($1 / 1000)::timestamp without time zone, count(data_value) '
    '  FROM logs.tag_log '
    ' WHERE logtime >= ' || x || ' AND logtime < ' || starttime ||
    ' GROUP BY tag_id ORDER BY tag_id'
    USING x;

  IF ismanual THEN
    IF date_trunc('day', at_ts) = at_ts THEN
      RAISE NOTICE 'Local midnight at %', at_ts;
      RAISE NOTICE 'Generating day, week, month and year rows';
      PERFORM logs.gen_agrday(starttime);
    END IF;
  ELSE
    PERFORM logs.gen_agrday(starttime);
  END IF;
END;
$$ LANGUAGE plpgsql;

-- One level above the hour, for the local calendar period (day, week, month or
-- year) that holds the call's time, or the one that just ended when the call
-- falls on its start. Periods start at local midnights of the session's zone,
-- so a day of 23 or 25 hours still starts at its own midnight.
CREATE OR REPLACE FUNCTION logs.gen_agrlevel(target text, source text, unit text, starttime bigint)
  RETURNS void AS
$$
DECLARE
  at_ts timestamp with time zone := to_timestamp(starttime / 1000.0);
  d date;
  x bigint;
BEGIN
  IF target NOT IN ('tag_log_agrday', 'tag_log_agrweek', 'tag_log_agrmonth', 'tag_log_agryear')
     OR source NOT IN ('tag_log_agrhour', 'tag_log_agrday', 'tag_log_agrmonth')
     OR unit NOT IN ('day', 'week', 'month', 'year') THEN
    RAISE EXCEPTION 'not an aggregate level: % from % by %', target, source, unit;
  END IF;
  d := date_trunc(unit, at_ts)::date;
  IF (extract(epoch FROM d::timestamp with time zone) * 1000)::bigint = starttime THEN
    d := (d - ('1 ' || unit)::interval)::date;
  END IF;
  x := (extract(epoch FROM d::timestamp with time zone) * 1000)::bigint;

  EXECUTE format('DELETE FROM logs.%I WHERE logtime = $1', target) USING x;
  EXECUTE format(
    'INSERT INTO logs.%I (tag_id, data_avg, data_sum, data_max, data_min, data_median, logtime, logdate, '
    '                     samplecount) '
    'SELECT tag_id, avg(data_avg), sum(data_sum), max(data_max), min(data_min), '
    '       percentile_cont(0.5) WITHIN GROUP (ORDER BY data_median), $1, $3, sum(samplecount) '
    '  FROM logs.%I WHERE logtime >= $1 AND logtime < $2 '
    ' GROUP BY tag_id ORDER BY tag_id', target, source)
    USING x, starttime, d;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.gen_agrday(starttime bigint)
  RETURNS void AS
$$
BEGIN
  PERFORM logs.gen_agrlevel('tag_log_agrday', 'tag_log_agrhour', 'day', starttime);
  PERFORM logs.gen_agrweek(starttime);
  PERFORM logs.gen_agrmonth(starttime);
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.gen_agrweek(starttime bigint)
  RETURNS void AS
$$
BEGIN
  PERFORM logs.gen_agrlevel('tag_log_agrweek', 'tag_log_agrday', 'week', starttime);
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.gen_agrmonth(starttime bigint)
  RETURNS void AS
$$
BEGIN
  PERFORM logs.gen_agrlevel('tag_log_agrmonth', 'tag_log_agrday', 'month', starttime);
  PERFORM logs.gen_agryear(starttime);
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.gen_agryear(starttime bigint)
  RETURNS void AS
$$
BEGIN
  PERFORM logs.gen_agrlevel('tag_log_agryear', 'tag_log_agrmonth', 'year', starttime);
END;
$$ LANGUAGE plpgsql;

-- ---------------------------------------------------------------------------
-- Back-fill and maintenance (run by hand)

CREATE OR REPLACE FUNCTION logs.generate_agrdata(starttime bigint, endtime bigint)
  RETURNS void AS
$$
DECLARE
  t bigint := starttime - starttime % 60000;
BEGIN
  LOOP
    PERFORM logs.gen_agrminute(t, true);
    t := t + 60000;
    EXIT WHEN t > endtime;
  END LOOP;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.generate_agrdata()
  RETURNS void AS
$$
DECLARE
  lo bigint;
  hi bigint;
BEGIN
  SELECT min(logtime), max(logtime) INTO lo, hi FROM logs.tag_log;
  IF lo IS NULL THEN
    RETURN;
  END IF;
  PERFORM logs.generate_agrdata(lo, hi);
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.generate_agrdata_nomin()
  RETURNS void AS
$$
DECLARE
  lo bigint;
  hi bigint;
  t bigint;
BEGIN
  SELECT min(logtime), max(logtime) INTO lo, hi FROM logs.tag_log;
  IF lo IS NULL THEN
    RETURN;
  END IF;
  t := lo - lo % 3600000;
  LOOP
    PERFORM logs.gen_agrhour(t, true);
    t := t + 3600000;
    EXIT WHEN t > hi;
  END LOOP;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.generate_agrdata_nohour()
  RETURNS void AS
$$
DECLARE
  lo bigint;
  hi bigint;
  t bigint;
  at_ts timestamp with time zone;
BEGIN
  SELECT min(logtime), max(logtime) INTO lo, hi FROM logs.tag_log;
  IF lo IS NULL THEN
    RETURN;
  END IF;
  t := lo - lo % 3600000;
  LOOP
    at_ts := to_timestamp(t / 1000.0);
    IF date_trunc('day', at_ts) = at_ts THEN
      RAISE NOTICE 'Generating day rows at %', at_ts;
      PERFORM logs.gen_agrday(t);
    END IF;
    t := t + 3600000;
    EXIT WHEN t > hi;
  END LOOP;
END;
$$ LANGUAGE plpgsql;

CREATE OR REPLACE FUNCTION logs.clear_agrdata(clrlevel integer)
  RETURNS void AS
$$
BEGIN
  DELETE FROM logs.tag_log_agrmin;
  DELETE FROM logs.tag_log_agrhour;
  DELETE FROM logs.tag_log_agrday;
  DELETE FROM logs.tag_log_agrweek;
  DELETE FROM logs.tag_log_agrmonth;
  DELETE FROM logs.tag_log_agryear;
END;
$$ LANGUAGE plpgsql;

-- ---------------------------------------------------------------------------
-- Totaliser: the sum of several tags' nearest values, logged as another tag.

CREATE OR REPLACE FUNCTION logs.run_totaliser(targettag integer, logfreq integer, starttime bigint, endtime bigint,
                                              tagids integer[])
  RETURNS void AS
$$
DECLARE
  t bigint := starttime;
  total bigint;
  id integer;
BEGIN
  IF logfreq IS NULL OR logfreq <= 0 THEN
    RETURN;
  END IF;
  LOOP
    total := 0;
    FOREACH id IN ARRAY coalesce(tagids, '{}'::integer[]) LOOP
      total := total + logs.tag_value_at_nearest(id, t);
    END LOOP;
    RAISE NOTICE 'Total for time : %', to_timestamp(t / 1000.0);
    INSERT INTO logs.tag_log (tag_id, data_value, logtime) VALUES (targettag, total, t);
    t := t + logfreq;
    EXIT WHEN t > endtime;
  END LOOP;
END;
$$ LANGUAGE plpgsql;

-- ---------------------------------------------------------------------------
-- Period helpers for hand-written statements

CREATE OR REPLACE FUNCTION public.currenthour(timeshift integer DEFAULT 0)
  RETURNS bigint AS
$$
  SELECT (extract(epoch FROM now()) * 1000)::bigint / 3600000 * 3600000 + timeshift::bigint * 3600000;
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION public.currentday(timeshift integer DEFAULT 0)
  RETURNS bigint AS
$$
  SELECT (extract(epoch FROM ((current_date + timeshift)::timestamp with time zone)) * 1000)::bigint;
$$ LANGUAGE sql STABLE;

CREATE OR REPLACE FUNCTION public.currentmonth(timeshift integer DEFAULT 0)
  RETURNS bigint AS
$$
  SELECT (extract(epoch FROM (date_trunc('month', now()) + make_interval(months => timeshift))) * 1000)::bigint;
$$ LANGUAGE sql STABLE;

-- ---------------------------------------------------------------------------
-- Owner: postgres where the connecting role may hand objects over.

DO $$
DECLARE
  f record;
BEGIN
  FOR f IN SELECT p.oid::regprocedure AS sig, p.prokind
             FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
            WHERE (n.nspname = 'logs' AND p.proname IN ('taglog_partition_function', 'tag_value_at',
                     'tag_value_at_lower', 'tag_value_at_upper', 'tag_value_at_nearest', 'tag_average',
                     'tag_average_periodical', 'tag_average_timeseries', 'tag_difference',
                     'tag_difference_periodical', 'gen_agrminute', 'gen_agrhour', 'gen_agrlevel',
                     'gen_agrday', 'gen_agrweek', 'gen_agrmonth', 'gen_agryear', 'generate_agrdata',
                     'generate_agrdata_nomin', 'generate_agrdata_nohour', 'clear_agrdata', 'run_totaliser'))
               OR (n.nspname = 'public' AND p.proname IN ('currenthour', 'currentday', 'currentmonth',
                     '_final_median', 'median'))
  LOOP
    BEGIN
      IF f.prokind = 'a' THEN
        EXECUTE format('ALTER AGGREGATE %s OWNER TO postgres', f.sig);
      ELSE
        EXECUTE format('ALTER FUNCTION %s OWNER TO postgres', f.sig);
      END IF;
    EXCEPTION WHEN insufficient_privilege OR undefined_object THEN
      NULL;
    END;
  END LOOP;
END;
$$;

RESET client_min_messages;
