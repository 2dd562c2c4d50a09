CREATE SCHEMA logs
  AUTHORIZATION postgres;
<=>
CREATE TABLE logs.tag_log
(
  taglog_id bigserial NOT NULL,
  tag_id integer,
  data_value double precision,
  logtime bigint,
  logdate timestamp with time zone,
  timesource integer,
  qualifier integer,
  CONSTRAINT tag_log_pkey PRIMARY KEY (taglog_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log
  OWNER TO postgres;
#####
<=>
CREATE TABLE logs.alarm_log
(
  alarm_log_id %SERIAL_VAR NOT NULL,
  alarm_id integer,
  dataVal double precision,
  actType integer,
  trigertime bigint,
  acktime bigint,
  recovtime bigint,
  logtime bigint,
  logdate timestamp with time zone,
  CONSTRAINT alarm_log_pkey PRIMARY KEY (alarm_log_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.alarm_log
  OWNER TO postgres;
#####
<=>
CREATE TABLE logs.event_log
(
  event_id %SERIAL_VAR NOT NULL,
  tag_id integer,
  user_name text,
  ip_addr text,
  logtime bigint,
  logdate timestamp with time zone,
  event_desc text,
  state_desc text,
  CONSTRAINT event_log_pkey PRIMARY KEY (event_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.event_log
  OWNER TO postgres;
#####
<=>
CREATE OR REPLACE VIEW logs.tag_log_ts AS
 SELECT tag_log.taglog_id, tag_log.tag_id, tag_log.data_value,
    date_trunc('second', %MSECTODATE) AS logtimestamp
   FROM logs.tag_log;
<=>
CREATE INDEX tag_log_indexes
  ON logs.tag_log
  USING btree
  (logtime, tag_id);
<=>
CREATE TABLE logs.lct_table
(
  lct_id %SERIAL_VAR NOT NULL,
  tag_id integer,
  dataVal double precision,
  logtime bigint,
  logdate timestamp with time zone,
  CONSTRAINT lct_table_pkey PRIMARY KEY (lct_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.lct_table
  OWNER TO postgres;
#####
<=>
CREATE TABLE logs.aalm_table
(
  aalm_id serial NOT NULL,
  alarm_id integer,
  user_name text,
  dataval double precision,
  currentState integer,
  trigertime bigint,
  acktime bigint,
  recovtime bigint,
  logtime bigint,
  logdate timestamp with time zone,
  mailsent boolean,
  ackmessage text,
  raisetime bigint,
  CONSTRAINT aalm_table_pkey PRIMARY KEY (aalm_id)
)
#####
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.aalm_table
  OWNER TO postgres;
#####
<=>
CREATE TABLE logs.tag_log_agrmin
(
  tag_log_agrmin_id serial NOT NULL,
  tag_id integer,
  data_avg double precision,
  data_sum double precision,
  data_max double precision,
  data_min double precision,
  data_median double precision,
  logtime bigint,
  logdate timestamp with time zone,
  median_logtime bigint,
  samplecount bigint,
  CONSTRAINT tag_log_agrmin_pkey PRIMARY KEY (tag_log_agrmin_id)
)
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log_agrmin
  OWNER TO postgres;
CREATE INDEX tag_log_indexes_agrmin
  ON logs.tag_log_agrmin
  USING btree
  (logtime, tag_id);
CREATE TABLE logs.tag_log_agrhour
(
  tag_log_agrhour_id serial NOT NULL,
  tag_id integer,
  data_avg double precision,
  data_sum double precision,
  data_max double precision,
  data_min double precision,
  data_median double precision,
  logtime bigint,
  logdate timestamp without time zone,
  median_logtime bigint,
  samplecount bigint,
  CONSTRAINT tag_log_agrhour_pkey PRIMARY KEY (tag_log_agrhour_id)
)
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log_agrhour
  OWNER TO postgres;
CREATE INDEX tag_log_indexes_agrhour
  ON logs.tag_log_agrhour
  USING btree
  (logtime, tag_id);
CREATE TABLE logs.tag_log_agrday
(
  tag_log_agrday_id serial NOT NULL,
  tag_id integer,
  data_avg double precision,
  data_sum double precision,
  data_max double precision,
  data_min double precision,
  data_median double precision,
  logtime bigint,
  logdate date,
  median_logtime bigint,
  samplecount bigint,
  CONSTRAINT tag_log_agrday_pkey PRIMARY KEY (tag_log_agrday_id)
)
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log_agrday
  OWNER TO postgres;
CREATE INDEX tag_log_indexes_agrday
  ON logs.tag_log_agrday
  USING btree
  (logtime, tag_id);
CREATE TABLE logs.tag_log_agrweek
(
  tag_log_agrweek_id serial NOT NULL,
  tag_id integer,
  data_avg double precision,
  data_sum double precision,
  data_max double precision,
  data_min double precision,
  data_median double precision,
  logtime bigint,
  logdate date,
  median_logtime bigint,
  samplecount bigint,
  CONSTRAINT tag_log_agrweek_pkey PRIMARY KEY (tag_log_agrweek_id)
)
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log_agrweek
  OWNER TO postgres;
CREATE INDEX tag_log_indexes_agrweek
  ON logs.tag_log_agrweek
  USING btree
  (logtime, tag_id);
CREATE TABLE logs.tag_log_agrmonth
(
  tag_log_agrmonth_id serial NOT NULL,
  tag_id integer,
  data_avg double precision,
  data_sum double precision,
  data_max double precision,
  data_min double precision,
  data_median double precision,
  logtime bigint,
  logdate date,
  median_logtime bigint,
  samplecount bigint,
  CONSTRAINT tag_log_agrmonth_pkey PRIMARY KEY (tag_log_agrmonth_id)
)
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log_agrmonth
  OWNER TO postgres;
CREATE INDEX tag_log_indexes_agrmonth
  ON logs.tag_log_agrmonth
  USING btree
  (logtime, tag_id);
CREATE TABLE logs.tag_log_agryear
(
  tag_log_agryear_id serial NOT NULL,
  tag_id integer,
  data_avg double precision,
  data_sum double precision,
  data_max double precision,
  data_min double precision,
  data_median double precision,
  logtime bigint,
  logdate date,
  median_logtime bigint,
  samplecount bigint,
  CONSTRAINT tag_log_agryear_pkey PRIMARY KEY (tag_log_agryear_id)
)
WITH (
  OIDS=FALSE
);
ALTER TABLE logs.tag_log_agryear
  OWNER TO postgres;
CREATE INDEX tag_log_indexes_agryear
  ON logs.tag_log_agryear
  USING btree
  (logtime, tag_id);
