<?php

/*
 The fixed options of a table page, as the page (<table>_view.php) and the table's init hook left
 them on the DataList when the page starts to render: read once, in the shape the parts walk (lists
 as lists, texts as texts, the filterable fields by number), and not changed afterwards. What one
 request makes of them (the page size, the filters, the permissions) is its state (DataListState).
*/
class DataListOptions {
	public $QuerySums = '', $QueryFieldsTV = [], $QueryFieldsCSV = [], $QueryFieldsFilters = [], $QueryFieldsQS = [], $QueryFrom = '', $QueryWhere = '', $QueryOrder = '', $filterers = [], $translation = [], $FilterAnd = [], $FilterField = [], $FilterOperator = [], $FilterValue = [], $QueryFieldsIndexed = [], $FilterPage, $QuerySearchableFields, $SortFields = [], $TableIcon, $QuickSearchText, $ColCaption = [], $ColNumber = [], $ColFieldName = [], $QueryFields, $ColWidth = [], $TableName, $AllowSelection, $AllowDelete, $AllowMassDelete, $AllowDeleteOfParents, $AllowInsert, $AllowUpdate, $SeparateDV, $Permissions, $AllowFilters, $AllowSavingFilters, $AllowSorting, $AllowNavigation, $AllowPrinting, $AllowPrintingDV, $HideTableView, $AllowCSV, $AllowAdminShowSQL, $CSVSeparator, $QuickSearch, $RecordsPerPage, $ScriptFileName, $RedirectAfterInsert, $TableTitle, $PrimaryKey, $DefaultSortField, $DefaultSortDirection, $Template, $SelectedTemplate, $TemplateDV, $TemplateDVP, $ShowTableHeader, $TVClasses, $DVClasses, $AllowDVNavigation, $AllowConsoleLog, $HasCalculatedFields, $RichTextFields = [], $FloatFields = []{{KIND_MEMBERS}}, $FileLinkFields = [], $HTML = '';

	// The options as the DataList $list holds them now.
	public static function from($list) {
		$options = new self();
		foreach(array_keys(get_class_vars(self::class)) as $name)
			if(property_exists($list, $name)) $options->{$name} = $list->{$name};

		foreach(['QueryFieldsTV', 'QueryFieldsCSV', 'QueryFieldsFilters', 'QueryFieldsQS', 'SortFields', 'filterers', 'ColCaption', 'ColNumber', 'ColFieldName', 'ColWidth'] as $member)
			if(!is_array($options->{$member})) $options->{$member} = [];
		if(!is_array($options->translation)) $options->translation = [];
		foreach(['QueryFrom', 'QueryWhere', 'QueryOrder', 'QuerySums', 'HTML'] as $member)
			$options->{$member} = (string) $options->{$member};

		$options->QueryFieldsIndexed = reIndex($options->QueryFieldsFilters);

		return $options;
	}
}
