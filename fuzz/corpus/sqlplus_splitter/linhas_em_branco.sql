Prompt ******  Populating COSTS table ....
LOAD costs costs.csv

rem *** insert data into the CUSTOMERS table

Prompt ******  Populating CUSTOMERS table ....
LOAD customers customers.csv

create table t (
  a number,
 	
  b number
);
begin

  null;
end;
/
insert into t values ('a

b')

/
select 1 from dual

.
ALTER TABLE times
   MODIFY CONSTRAINT times_pk ENABLE NOVALIDATE;
update t set a = 2

-- fim
